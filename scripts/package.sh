#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
# Builds the Debian package build/kalovira_VERSION_amd64.deb: both programs, the menu entry,
# the icon, the file type of the measurement files and the manual page. Arguments are CMake
# options for the build.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
# dpkg-shlibdeps (dpkg-dev) and file find the runtime libraries the package depends on.
KAL_PACKAGES+=(dpkg-dev file)
kal_install_missing
cmake -S "$KAL_ROOT" -B "$KAL_ROOT/build" -DKALOVIRA_GUI=ON "$@" >&2
cmake --build "$KAL_ROOT/build" -j "$(nproc)" --target kalovira KALOVIRAinBEB man_page editor_man_page changelog_gz bash_completion make_example >&2
cd "$KAL_ROOT/build"
rm -f kalovira_*.deb
cpack -G DEB >&2
ls "$KAL_ROOT"/build/kalovira_*.deb
