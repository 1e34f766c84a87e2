#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The English and the Chinese manual pages tell the same program: every
# option that tastiva --help lists, every settings key the code reads and
# every exit code main() returns stands in each (options and keys in their
# sections, exit codes as the tags of the exit-status section); both render
# without a warning from groff or man, and the Chinese page is Chinese and
# of the same version.
#   manual_pages_agree_test.sh PROGRAM ENGLISH_PAGE CHINESE_PAGE SOURCE_TREE
# The pages may be gzipped, as installed.
set -uo pipefail
program=$1 english=$2 chinese=$3 tree=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() { LC_ALL=C.UTF-8 MANWIDTH=200 man --warnings -l "$1" 2>"$work/man-warnings.txt"; }
render "$english" >"$work/en.txt"
check "man renders the English page without a warning" [ ! -s "$work/man-warnings.txt" ]
render "$chinese" >"$work/zh.txt"
check "man renders the Chinese page without a warning $(head -c 300 "$work/man-warnings.txt")" \
  [ ! -s "$work/man-warnings.txt" ]
for language in English Chinese; do
  [ "$language" = English ] && page=$english || page=$chinese
  said=$(zcat -f "$page" | groff -ww -z -man -Tutf8 -Kutf8 2>&1)
  check "groff sets the $language page without a warning $said" [ -z "$said" ]
done
check "the Chinese page is Chinese" grep -q '^选项$' "$work/zh.txt"
version() { zcat -f "$1" | sed -n 's/^\.TH .*"Tastiva \([^"]*\)".*/\1/p'; }
check "both pages are of version $(version "$english")" \
  bash -c "[ -n '$(version "$english")' ] && [ '$(version "$english")' = '$(version "$chinese")' ]"

# The text of one section: from its heading to the next.
section() { awk -v h="$2" '/^[^ ]/ { inside = ($0 == h) ; next } inside' "$1"; }
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help >"$work/help.txt" 2>&1
options=$(grep -oE -- '--[a-z][a-z-]+' "$work/help.txt" | sort -u)
keys=$(grep -rhoE '"[a-z]+/[a-z-]+"' "$tree/src" | tr -d '"' | sort -u)
codes=$( (echo 0; sed -n 's/^constexpr int k[A-Za-z]* = \([0-9]*\);.*/\1/p' "$tree/src/app/main.cpp") | sort -u)
tags_in() {  # exit codes, text file
  local code
  for code in $1; do grep -qE "^ +$code( |$)" "$2" || { echo "  missing: $code"; return 1; }; done
}
for language in en zh; do
  if [ "$language" = en ]; then headings=(OPTIONS SETTINGS "EXIT STATUS"); else headings=(选项 设置 退出状态); fi
  section "$work/$language.txt" "${headings[0]}" >"$work/$language-options.txt"
  section "$work/$language.txt" "${headings[1]}" >"$work/$language-settings.txt"
  section "$work/$language.txt" "${headings[2]}" >"$work/$language-exit.txt"
  check "$language: the options section names each of the $(wc -w <<<"$options") options of --help" \
    bash -c "for o in $(echo $options); do grep -qF -- \"\$o\" '$work/$language-options.txt' ||
               { echo \"  missing: \$o\"; exit 1; }; done"
  check "$language: the settings section names each of the $(wc -w <<<"$keys") keys the code reads" \
    bash -c "for k in $(echo $keys); do grep -qF -- \"\$k\" '$work/$language-settings.txt' ||
               { echo \"  missing: \$k\"; exit 1; }; done"
  check "$language: the exit-status section tells exit codes $(echo $codes)" tags_in "$codes" "$work/$language-exit.txt"
done
check "the options, keys and codes were found at all" \
  bash -c "[ $(wc -w <<<"$options") -ge 6 ] && [ $(wc -w <<<"$keys") -ge 8 ] && [ $(wc -w <<<"$codes") -ge 3 ]"
checks_done
