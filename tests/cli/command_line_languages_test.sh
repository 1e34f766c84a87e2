#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line in the user's language: the system's locale decides (any
# Chinese one: Chinese), the setting ui/language overrides it, and a value
# of the setting that is none of auto, zh and en counts as automatic.
#   command_line_languages_test.sh build/tastiva
set -uo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$XDG_CONFIG_HOME/Tastiva"

. "$here/../lib/checks.sh"
check_failed_detail() {
  echo "  exit $code; stdout: $(head -c 400 out.txt); stderr: $(head -c 400 err.txt)"
}
setting() {  # the stored ui/language, or none
  if [ -n "$1" ]; then printf '[ui]\nlanguage=%s\n' "$1" >"$XDG_CONFIG_HOME/Tastiva/Tastiva.conf"
  else rm -f "$XDG_CONFIG_HOME/Tastiva/Tastiva.conf"; fi
}
code=0
run() {  # run LOCALE ARGUMENTS...: without a display, in that locale
  local locale=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$locale" \
    "$program" "$@" >out.txt 2>err.txt
  code=$?
}
chinese_help() { [ "$code" -eq 0 ] && grep -q '显示此帮助并退出。' out.txt && grep -q '^用法.*tastiva' out.txt; }
english_help() { [ "$code" -eq 0 ] && grep -q 'Show this help and exit\.' out.txt && grep -q '^Usage: tastiva' out.txt; }

setting ""
run zh_CN.UTF-8 --help
check "a Chinese locale: Chinese help" chinese_help
run zh_TW.UTF-8 --help
check "any Chinese locale: Chinese" chinese_help
run C.UTF-8 --help
check "another locale: English help" english_help
run de_DE.UTF-8 --help
check "a locale without a translation: English" english_help

setting en
run zh_CN.UTF-8 --help
check "ui/language=en overrides a Chinese locale" english_help
setting zh
run C.UTF-8 --help
check "ui/language=zh overrides another locale" chinese_help
setting auto
run zh_CN.UTF-8 --help
check "ui/language=auto follows the locale" chinese_help
setting martian
run zh_CN.UTF-8 --help
check "an unknown ui/language counts as automatic" chinese_help
run C.UTF-8 --help
check "... in either direction" english_help

setting ""
run zh_CN.UTF-8 --render-wav
check "a mistake is told in Chinese, exit 2" \
  bash -c "[ $code -eq 2 ] && [ \$(wc -l <err.txt) -eq 1 ] && grep -q '^tastiva: --render-wav 需要两个文件' err.txt"
run zh_CN.UTF-8 --bogus
check "Qt's own part of a mistake too" \
  bash -c "[ $code -eq 2 ] && grep -q '^tastiva: .*bogus.*；请参阅 tastiva --help。$' err.txt"
run zh_CN.UTF-8 --export-midi missing.kzl out.mid
check "an export's sentence in Chinese, exit 1" \
  bash -c "[ $code -eq 1 ] && grep -qx 'tastiva: 音乐文件 missing.kzl 不存在。' err.txt && [ ! -e out.mid ]"
run C.UTF-8 --export-midi missing.kzl out.mid
check "... and in English" bash -c "[ $code -eq 1 ] && grep -qx 'tastiva: The song file missing.kzl does not exist.' err.txt"
TASTIVA_MIDI_CAPTURE=no/such/capture.txt run zh_CN.UTF-8
check "a capture file that cannot be written is told in Chinese, exit 1" \
  bash -c "[ $code -eq 1 ] && [ \$(wc -l <err.txt) -eq 1 ] &&
           grep -q '^tastiva: 无法写入 MIDI 记录文件 no/such/capture.txt（TASTIVA_MIDI_CAPTURE）：' err.txt"
TASTIVA_MIDI_CAPTURE=no/such/capture.txt run C.UTF-8
check "... and in English" \
  bash -c "[ $code -eq 1 ] && grep -qx 'tastiva: The MIDI capture file no/such/capture.txt (TASTIVA_MIDI_CAPTURE) cannot be written: No such file or directory.' err.txt"
run C.UTF-8 --version
check "--version needs no display" bash -c "[ $code -eq 0 ] && grep -qx 'Tastiva [0-9.]*' out.txt"

checks_done
