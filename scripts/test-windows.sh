#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
# Builds kalovira.exe with the toolkit-free layers and their tests for 64-bit Windows
# (MinGW-w64, cmake --preset windows) and runs every test under Wine; the comparison test runs
# the Linux build beside it on the same files. Installs what is missing, as ./test does.
# Usage: scripts/test-windows.sh [CMake options for the Windows build]
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
# googletest: its source, which is built for Windows.
KAL_PACKAGES+=(g++-mingw-w64-x86-64-posix wine64 wine googletest)
kal_install_missing

# Wine keeps its Windows folder inside the build folder, made on the first run.
build="$KAL_ROOT/build-windows"
mkdir -p "$build"
export WINEPREFIX="$build/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Wine wird eingerichtet ..." >&2
    wineboot --init >/dev/null 2>&1 || true
    wineserver --wait
fi
# Ends this prefix's Wine server, which otherwise stays a few seconds after the last program.
trap 'wineserver --kill 2>/dev/null || true' EXIT

# The Linux programs the outputs are compared with.
kal_build_quietly "$KAL_ROOT/build" kalovira
cmake --preset windows -S "$KAL_ROOT" -DKALOVIRA_LINUX_BUILD="$KAL_ROOT/build" "$@" >&2
cmake --build "$build" -j "$(nproc)" >&2
cd "$build"
# Now and then Wine fails to start a test program, which then ends at once without a line of
# output; such a test gets a second run. A test that fails twice fails.
ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2
