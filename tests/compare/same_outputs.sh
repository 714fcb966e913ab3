#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
# The Linux and the Windows build give the same bytes: every command's standard output, standard
# error and exit status, and every file it writes or changes, on the example and on generated
# files. Each build works in its own copy of the same folder, with names relative to it.
# Usage: same_outputs.sh LINUX_KALOVIRA WINDOWS_KALOVIRA_EXE MAKE_FILES_EXE EXAMPLE_BIN
set -euo pipefail
linux=$1 windows=$2 make_files=$3 example=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
cp "$example" "$work/files/NETZ.BIN"
wine "$make_files" "$work/files"
cp -r "$work/files" "$work/linux"
cp -r "$work/files" "$work/windows"

step=0
both() {
    step=$((step + 1))
    local side
    for side in linux windows; do
        local program=("$linux")
        [ "$side" = windows ] && program=(wine "$windows")
        local rc=0
        (cd "$work/$side" && "${program[@]}" "$@" >"$work/$side.$step.out" 2>"$work/$side.$step.err" \
            </dev/null) || rc=$?
        echo "$rc" >"$work/$side.$step.status"
    done
    for part in out err status; do
        if ! cmp -s "$work/linux.$step.$part" "$work/windows.$step.$part"; then
            echo "kalovira $* differs in its $part:"
            diff <(od -c "$work/linux.$step.$part") <(od -c "$work/windows.$step.$part") | head -20
            exit 1
        fi
    done
}

for f in NETZ FIELD KNOB SRC; do
    both list "$f.BIN"
    both show "$f.BIN"
    both verify "$f.BIN"
    both check "$f.BIN"
    both check "$f.BIN" --max-hz 0.0005 --max-zd 0.0007 --max-di 0.003 --max-dh 0.004
    both coords "$f.BIN"
    both export "$f.BIN"
    both csv "$f.BIN"
    both gama "$f.BIN"
    both sketch "$f.BIN" "$f.svg"
done
both show NETZ.BIN --offset 1022
both knob NETZ.BIN --yes KN01
both knob KNOB.BIN --yes KN
both append FIELD.BIN SRC.BIN
both delete SRC.BIN --offset 0
both convert OLD.BIN --yes
both list OLD.BIN
both export OLD.BIN
both list MISSING.BIN
both export FIELD.BIN NETZ.BIN KNOB.BIN

# Every file written or changed, byte for byte.
if ! diff -r "$work/linux" "$work/windows"; then
    echo "the files written differ"
    exit 1
fi
echo "same outputs: $step commands, $(find "$work/linux" -type f | wc -l) files"
