#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
# The BEB export of one generated file (default 100 MB) by the Linux build and by the Windows
# build under Wine on the same machine, best of three runs each, and the Windows build's speed
# as a share of the Linux build's. It must not fall below a third: exit 1 when it does.
# Usage: bench/export-windows-vs-linux.sh [SIZE_MB]
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/setup.sh"
size="${1:-100}"
build="$KAL_ROOT/build-windows"
export WINEPREFIX="$build/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver --kill 2>/dev/null || true' EXIT
kal_build_quietly "$KAL_ROOT/build" bench_export
cmake --build "$build" -j "$(nproc)" --target bench_export >&2

# The MB/s column of bench_export's line for the file.
speed() {
    "$@" "$size" | awk 'NR == 2 { print $5 }'
}
linux=$(speed "$KAL_ROOT/build/bench/bench_export")
windows=$(speed wine "$build/bench/bench_export.exe")
awk -v l="$linux" -v w="$windows" -v mb="$size" 'BEGIN {
    printf "export of %s MB: Linux %.1f MB/s, Windows under Wine %.1f MB/s (%.0f %% of Linux)\n",
           mb, l, w, 100 * w / l
    exit (w * 3 < l)
}'
