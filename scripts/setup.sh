# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
# Shared by ./run and ./test: installs what is missing, configures and builds.
# Usage: source scripts/setup.sh; kal_build BUILD_DIR [cmake options...]
set -euo pipefail

KAL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KAL_PACKAGES=(cmake g++ make libxxhash-dev qt6-base-dev qt6-translations-l10n libxkbcommon-dev libgtest-dev libgmock-dev xvfb xauth
    libeigen3-dev libxml2-utils)

kal_install_missing() {
    local missing=()
    for p in "${KAL_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "Es fehlen Pakete. Bitte als root ausführen:" >&2
        echo "  $line" >&2
        exit 1
    fi
    echo "Installiere: ${missing[*]}" >&2
    apt-get update -q >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}

kal_build() {
    local dir="$1"
    shift
    # Options given are applied to an existing build directory as well.
    if [ ! -f "$dir/CMakeCache.txt" ] || [ $# -gt 0 ]; then
        cmake -S "$KAL_ROOT" -B "$dir" "$@" >&2
    fi
    cmake --build "$dir" -j "$(nproc)" >&2
}

# Builds only the named targets, quietly: the build's output goes to BUILD_DIR/build.log and is
# shown only when the build fails.
# Usage: kal_build_quietly BUILD_DIR TARGET...
kal_build_quietly() {
    local dir="$1"
    shift
    mkdir -p "$dir"
    local log="$dir/build.log"
    if [ ! -f "$dir/build.ninja" ] && [ ! -f "$dir/Makefile" ]; then
        echo "Erster Aufruf: das Programm wird übersetzt (einige Minuten) ..." >&2
    fi
    if ! { { [ -f "$dir/CMakeCache.txt" ] || cmake -S "$KAL_ROOT" -B "$dir"; } &&
        cmake --build "$dir" -j "$(nproc)" --target "$@"; } >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "Übersetzen fehlgeschlagen; das ganze Protokoll steht in $log" >&2
        exit 1
    fi
}
