#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
# Runs clang-tidy with the checks in .clang-tidy over our C++ files and fails on any finding.
# Needs a configured and built directory (compile_commands.json and the generated moc files).
# Usage: scripts/tidy.sh [-p BUILD_DIR] [-j JOBS] [--changed [BASE]] [FILE...]
#   default        every source file in the build's compile_commands.json
#   --changed      only the files changed since BASE (default main), committed or not; a
#                  changed header is checked through the sources that include it by name
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

build="$ROOT/build"
jobs="$(nproc)"
base=""
files=()
while [ $# -gt 0 ]; do
    case "$1" in
    -p) build="$2"; shift 2 ;;
    -j) jobs="$2"; shift 2 ;;
    --changed)
        base="main"
        if [ $# -gt 1 ] && [[ "$2" != -* ]] && git rev-parse -q --verify "$2^{commit}" >/dev/null; then
            base="$2"; shift
        fi
        shift ;;
    *) files+=("$(realpath "$1")"); shift ;;
    esac
done

tidy="$(command -v clang-tidy || command -v clang-tidy-14 || true)"
if [ -z "$tidy" ]; then
    echo "clang-tidy fehlt (apt-get install clang-tidy)" >&2
    exit 1
fi
if [ ! -f "$build/compile_commands.json" ]; then
    echo "$build/compile_commands.json fehlt: erst bauen (./test oder kal_build)" >&2
    exit 1
fi

# Our own sources known to the build: not the generated moc and resource files.
mapfile -t known < <(python3 -c '
import json, re, sys
root = sys.argv[2] + "/"
for entry in json.load(open(sys.argv[1])):
    path = entry["file"]
    if path.startswith(root) and not re.match(r"build[^/]*/", path[len(root):]):
        print(path)
' "$build/compile_commands.json" "$ROOT" | sort -u)

if [ ${#files[@]} -eq 0 ]; then
    files=("${known[@]}")
    if [ -n "$base" ] && ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
        echo "tidy: $base not known here, checking every source" >&2
        base=""
    fi
    if [ -n "$base" ]; then
        mapfile -t changed < <(
            { git diff --name-only "$(git merge-base HEAD "$base")" --
              git ls-files --others --exclude-standard; } | sort -u)
        # A changed header is checked through the sources that include it by name.
        wanted=()
        for f in "${changed[@]}"; do
            case "$f" in
            *.h)
                [ -f "$f" ] || continue
                name="${f#src/}"
                mapfile -t users < <(grep -lF -e "#include \"$name\"" -e "#include \"$(basename "$f")\"" \
                    "${known[@]}" || true)
                wanted+=("${users[@]}" "$ROOT/${f%.h}.cpp") ;;
            *) wanted+=("$ROOT/$f") ;;
            esac
        done
        files=()
        for f in $(printf '%s\n' "${wanted[@]}" | sort -u); do
            printf '%s\n' "${known[@]}" | grep -qxF "$f" && files+=("$f")
        done
    fi
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "tidy: nothing to check" >&2
    exit 0
fi

echo "tidy: ${#files[@]} files, $jobs at a time" >&2
printf '%s\0' "${files[@]}" |
    xargs -0 -n 1 -P "$jobs" "$tidy" -p "$build" --quiet --warnings-as-errors='*' \
        2> >(grep -v '^[0-9]* warnings\? generated\.$' >&2) ||
    { echo "tidy: findings above" >&2; exit 1; }
