#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
# Fails when a C++ file of ours differs from what .clang-format makes of it; changes nothing.
# Usage: scripts/check-format.sh [FILE...]   (default: everything under src tests bench tools fuzz)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [ $# -gt 0 ]; then
    files=("$@")
else
    dirs=()
    for d in src tests bench tools fuzz; do
        [ -d "$d" ] && dirs+=("$d")
    done
    mapfile -t files < <(find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
[ ${#files[@]} -eq 0 ] && exit 0
clang-format --dry-run --Werror "${files[@]}"
