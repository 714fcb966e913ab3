#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
# Checks a built package: it holds what a desktop install needs, depends on the Qt runtime,
# its menu entry and file type are valid, the programs in it run and name the package's
# version, and its manual page shows every command of --help without roff warnings.
# Usage: packaging/check-package.sh build/kalovira_VERSION_amd64.deb
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/setup.sh"
KAL_PACKAGES=(desktop-file-utils shared-mime-info man-db libglib2.0-bin lintian)
kal_install_missing
deb="$(realpath "$1")"
fail() {
    echo "check-package: $*" >&2
    exit 1
}

version="$(dpkg-deb -f "$deb" Version)"
[ "$(basename "$deb")" = "kalovira_${version}_$(dpkg-deb -f "$deb" Architecture).deb" ] ||
    fail "file name does not match the package's version: $deb"
depends="$(dpkg-deb -f "$deb" Depends)"
grep -q 'libqt6widgets6' <<<"$depends" || fail "no dependency on libqt6widgets6: $depends"

contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
expected=(./usr/bin/KALOVIRAinBEB ./usr/bin/kalovira
    ./usr/share/applications/kalovirainbeb.desktop
    ./usr/share/mime/packages/kalovirainbeb.xml
    ./usr/share/man/man1/kalovira.1.gz
    ./usr/share/man/man1/KALOVIRAinBEB.1.gz
    ./usr/share/doc/kalovira/copyright
    ./usr/share/doc/kalovira/changelog.gz
    ./usr/share/icons/hicolor/scalable/apps/kalovirainbeb.svg)
for size in 16 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/kalovirainbeb.png")
done
for path in "${expected[@]}"; do
    grep -qxF "$path" <<<"$contents" || fail "missing in the package: $path"
done

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
# Hints too: a menu entry without a main category lands in a catch-all menu.
findings="$(desktop-file-validate "$root/usr/share/applications/kalovirainbeb.desktop" 2>&1)" ||
    fail "menu entry not valid: $findings"
[ -z "$findings" ] || fail "menu entry: $findings"

# The file type, as the desktop takes it: a measurement file by its contents, whatever its
# name; other files named *.bin stay what they are.
mkdir -p "$root/mime/packages"
cp "$root/usr/share/mime/packages/kalovirainbeb.xml" /usr/share/mime/packages/freedesktop.org.xml \
    "$root/mime/packages/"
update-mime-database "$root/mime" 2>/dev/null
content_type() {
    XDG_DATA_DIRS="$root" XDG_DATA_HOME="$root" gio info -a standard::content-type "$1" 2>/dev/null |
        awk '/content-type/ {print $2}'
}
"$KAL_ROOT/build/make_example" "$root/MESSUNG.dat" >/dev/null
head -c 8192 /dev/urandom >"$root/firmware.bin"
[ "$(content_type "$root/MESSUNG.dat")" = application/x-kalovira-measurement ] ||
    fail "a measurement file is not recognised by its contents"
[ "$(content_type "$root/firmware.bin")" != application/x-kalovira-measurement ] ||
    fail "a file named *.bin is claimed without a look at its contents"

for program in kalovira KALOVIRAinBEB; do
    libraries="$(ldd "$root/usr/bin/$program")"
    ! grep 'not found' <<<"$libraries" || fail "$program: libraries not found"
done
[ "$("$root/usr/bin/kalovira" --version)" = "kalovira $version" ] || fail "kalovira --version"

page="$(MANWIDTH=100 man -l "$root/usr/share/man/man1/kalovira.1.gz" 2>/dev/null)"
commands="$("$root/usr/bin/kalovira" --help | awk '/^Befehle:/ {on = 1; next} on && NF == 0 {exit} on {print $1}')"
[ -n "$commands" ] || fail "no commands in kalovira --help"
for command in $commands; do
    grep -q "kalovira $command" <<<"$page" || fail "manual page lacks the command $command"
done
warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l \
    "$root/usr/share/man/man1/kalovira.1.gz" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "manual page: $warnings"
[ "$("$root/usr/bin/KALOVIRAinBEB" --version)" = "KALOVIRAinBEB $version" ] ||
    fail "KALOVIRAinBEB --version"

# Debian's own check: nothing but the override for the placeholder address.
findings="$(lintian --tag-display-limit 0 --fail-on error,warning "$deb" 2>&1)" ||
    fail "lintian: $findings"
echo "check-package: $(basename "$deb") in order" >&2
