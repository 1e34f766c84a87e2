#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry and the song MIME type speak both languages: each text
# of the menu entry has a Chinese (zh_CN) variant beside the English one, and
# so has the file type's comment.
#   desktop_entry_languages_test.sh PACKAGING_FOLDER
set -uo pipefail
# [ -~] is the printable ASCII characters only in the C locale's collation.
export LC_ALL=C
desktop=$1/io.github.tastiva.Tastiva.desktop
mime=$1/tastiva-song.xml
passed=0 failed=0
check() {
  if grep -qE "$2" "$3"; then passed=$((passed + 1)); echo "ok: $1"; else failed=$((failed + 1)); echo "FAIL: $1"; fi
}
for key in Name GenericName Comment Keywords; do
  check "$key in English" "^$key=[ -~]+$" "$desktop"
  check "$key in Chinese" "^$key\[zh_CN\]=.*[^ -~]" "$desktop"
done
check "the song type's comment in English" '<comment>[ -~]+</comment>' "$mime"
check "the song type's comment in Chinese" '<comment xml:lang="zh_CN">.*[^ -~].*</comment>' "$mime"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
