#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in their own build directory and runs each for SECONDS (default
# 10) on a copy of its seed corpus, so the repository is never written to. A crash, a hang
# (5 s for one input), a leak or more than 2 GB of memory fails the run; the input that did it
# is kept in the work directory named at the end.
# Usage: scripts/fuzz.sh [SECONDS]    (KAL_FUZZ_BUILD overrides the build directory)
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

seconds="${1:-10}"
build="${KAL_FUZZ_BUILD:-$KAL_ROOT/build-fuzz}"
mapfile -t targets < <(grep -E '^[a-z_]+$' "$KAL_ROOT/fuzz/targets.txt")

KAL_PACKAGES+=(clang libclang-rt-dev)
kal_install_missing
cmake -S "$KAL_ROOT" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKALOVIRA_FUZZ=ON -DKALOVIRA_GUI=OFF >&2
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >&2

work="$(mktemp -d "${TMPDIR:-/tmp}/kalovira-fuzz-run-XXXXXX")"
failed=()
for t in "${targets[@]}"; do
    mkdir -p "$work/$t/corpus"
    cp -R "$KAL_ROOT/fuzz/corpus/$t/." "$work/$t/corpus/"
    echo "== $t: ${seconds} s" >&2
    # Artifacts (crash-*, timeout-*, leak-*, oom-*) land in the target's work directory.
    if (cd "$work/$t" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/fuzz/$t" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -max_len=16384 -print_final_stats=1 corpus >log 2>&1); then
        grep -E "^(Done|stat::number_of_executed_units)" "$work/$t/log" >&2 || true
    else
        failed+=("$t")
        tail -n 40 "$work/$t/log" >&2
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "Fuzzing fand Fehler in: ${failed[*]}; Eingaben und Protokolle in $work" >&2
    exit 1
fi
rm -rf "$work"
echo "Fuzzing: ${#targets[@]} Ziele je ${seconds} s ohne Befund" >&2
