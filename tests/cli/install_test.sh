#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a scratch DESTDIR: the program, its desktop entry
# (checked with desktop-file-validate), the icon in every size, the MIME type
# that sends a double-clicked .kzl song to the program, the AppStream metadata
# and the manual pages. (scripts/run-package-test checks the last two closely.)
#   install_test.sh BUILD_FOLDER
set -uo pipefail
build=$(realpath "$1")
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
prefix=/usr
root=$dest$prefix

. "$(dirname "$0")/../lib/checks.sh"

# DESTDIR keeps the install in the scratch folder, whatever the prefix.
if ! log=$(DESTDIR=$dest cmake --install "$build" --prefix "$prefix" 2>&1); then
  echo "$log"
  exit 1
fi

check "the program is installed and runs" bash -c "[ -x '$root/bin/tastiva' ] && '$root/bin/tastiva' --help | grep -q export-midi"
desktop=$root/share/applications/io.github.tastiva.Tastiva.desktop
if command -v desktop-file-validate >/dev/null; then
  check "the desktop entry validates" desktop-file-validate "$desktop"
fi
check "the desktop entry opens a song file with the program" \
  bash -c "grep -qx 'Exec=tastiva %f' '$desktop' && grep -qx 'MimeType=application/x-tastiva-song;audio/midi;audio/x-midi;' '$desktop' &&
           grep -qx 'Icon=tastiva' '$desktop'"
# Listed for MIDI files ("Open with"), never made their default: no
# mimeapps.list or defaults.list is installed.
check "the program takes no file type's default" \
  bash -c "[ -z \"\$(find '$root' -name mimeapps.list -o -name defaults.list)\" ]"
for size in 16 32 48 256; do
  icon=$root/share/icons/hicolor/${size}x${size}/apps/tastiva.png
  check "a ${size} px icon" bash -c "[ \"\$(identify -format '%w %h %m' '$icon')\" = '$size $size PNG' ]"
done
check "a scalable icon" grep -q '<svg ' "$root/share/icons/hicolor/scalable/apps/tastiva.svg"
check "the AppStream metadata names the desktop entry" \
  grep -q '<launchable type="desktop-id">io.github.tastiva.Tastiva.desktop</launchable>' \
  "$root/share/metainfo/io.github.tastiva.Tastiva.metainfo.xml"
check "the manual page" grep -q '^\.TH TASTIVA 1 ' "$root/share/man/man1/tastiva.1"
check "the Chinese manual page" grep -q '^\.SH 选项' "$root/share/man/zh_CN/man1/tastiva.1"
if command -v update-mime-database >/dev/null; then
  # What the desktop runs after installing: builds the lookup tables of the folder.
  XDG_DATA_DIRS=$root/share update-mime-database "$root/share/mime"
  check "*.kzl is a Tastiva song" grep -q '^50:application/x-tastiva-song:\*\.kzl$' "$root/share/mime/globs2"
else
  check "the MIME type names *.kzl" grep -q 'glob pattern="\*\.kzl"' "$root/share/mime/packages/tastiva-song.xml"
fi

checks_done
