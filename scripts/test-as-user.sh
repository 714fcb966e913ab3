#!/usr/bin/env bash
# The tests that root skips (root may write any file, so a write-protected file or folder
# proves nothing) run here as an ordinary user. For CI, which runs as root.
# Usage: scripts/test-as-user.sh [BUILD_DIR]    (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
user=kalovira-test

if [ "$(id -u)" -ne 0 ]; then
    echo "test-as-user: nicht root, die Tests liefen schon ungekürzt" >&2
    exit 0
fi
id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
if ! runuser -u "$user" -- test -x "$build/tests/test_measurement"; then
    echo "test-as-user: $build ist für $user nicht lesbar; übersprungen" >&2
    exit 0
fi

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
chown "$user" "$home"
run() {
    local program="$1" filter="$2"
    echo "== $(basename "$program") --gtest_filter=$filter (als $user)" >&2
    (cd "$home" && runuser -u "$user" -- env HOME="$home" TMPDIR="$home" QT_QPA_PLATFORM=offscreen \
        "$program" --gtest_filter="$filter" --gtest_brief=1)
}
run "$build/tests/test_measurement" '*WriteProtected*'
run "$build/tests/test_editor" 'SettingsLocation.*'
run "$build/tests/test_process" 'InstalledSettings.*'
