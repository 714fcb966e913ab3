#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
# The tests that root skips (root may write any file, so a write-protected file or folder
# proves nothing) run here as an ordinary user. For CI, which runs as root: when they cannot
# run (programs missing or not readable by the user, no test selected, a test skipped), this
# fails instead of letting them pass unseen.
# Usage: scripts/test-as-user.sh [BUILD_DIR]    (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
user=kalovira-test

if [ "$(id -u)" -ne 0 ]; then
    echo "test-as-user: nicht root, die Tests liefen schon ungekürzt" >&2
    exit 0
fi
fail() {
    echo "test-as-user: $*" >&2
    exit 1
}
programs=("$build/tests/test_measurement" "$build/tests/test_editor" "$build/tests/test_process")
for program in "${programs[@]}"; do
    [ -x "$program" ] || fail "$program fehlt; erst bauen (./test)"
done
id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
for program in "${programs[@]}"; do
    runuser -u "$user" -- test -x "$program" ||
        fail "$program ist für $user nicht lesbar oder nicht ausführbar (jeder Ordner auf dem" \
            "Weg braucht r-x für andere); die Tests mit schreibgeschützten Dateien liefen nicht"
done

home="$(mktemp -d)"
outputs="$(mktemp -d)"
trap 'rm -rf "$home" "$outputs"' EXIT
chown "$user" "$home"
as_user() {
    (cd "$home" && runuser -u "$user" -- \
        env HOME="$home" TMPDIR="$home" QT_QPA_PLATFORM=offscreen "$@")
}
run() {
    local program="$1" filter="$2" name listed
    name="$(basename "$program")"
    echo "== $name --gtest_filter=$filter (als $user)" >&2
    listed="$(as_user "$program" --gtest_filter="$filter" --gtest_list_tests)"
    grep -q '^  ' <<<"$listed" || fail "$name: kein Test passt zu $filter"
    as_user "$program" --gtest_filter="$filter" --gtest_brief=1 | tee "$outputs/$name"
    if grep -q '^\[  SKIPPED \]' "$outputs/$name"; then
        fail "$name: Tests zu $filter wurden übersprungen"
    fi
}
run "$build/tests/test_measurement" '*WriteProtected*'
run "$build/tests/test_editor" 'SettingsLocation.*:*WriteProtected*'
run "$build/tests/test_process" 'InstalledSettings.*:WriteProtectedFiles.*'
