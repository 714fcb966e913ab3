#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
# Renders the program icon (kalovirainbeb.svg) into the PNG sizes of the hicolor theme. The
# PNGs are kept in the tree, so a build needs no SVG renderer; run this after changing the SVG.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for size in 16 32 48 64 128 256; do
    mkdir -p "icons/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" kalovirainbeb.svg -o "icons/${size}x${size}/kalovirainbeb.png"
done
