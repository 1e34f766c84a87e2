#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user meets it. Before installing: lintian, the
# AppStream metadata, the desktop entry and the manual pages pass their
# checkers, and every version named agrees; the licence is the GPL, version 3
# or later, in debian/copyright's machine-readable form and in the metadata;
# the metadata names both languages and a screenshot of the window in each. Then apt-get installs it, the
# desktop's databases name it, the program started as the desktop entry says
# shows its window and sends its start-up messages, and it starts and plays
# silently where no soundfont can be found. apt-get purge, even while the
# program runs, leaves no file of it behind, and an older version with the
# desktop entry's former name is upgraded cleanly.
# Installs and removes packages: run as root, on an X server, e.g.
#   tests/lib/with-x-server tests/package/installed_package_test.sh build-deb/tastiva_0.1_amd64.deb
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
deb=$(realpath "$1")
. "$top/tests/e2e/lib.sh" /usr/bin/tastiva
. "$top/tests/lib/checks.sh"
[ "$(id -u)" -eq 0 ] || fail "the package test installs packages: run it as root"
[ -n "${DISPLAY:-}" ] || fail "the package test starts the program: run it on an X server (tests/lib/with-x-server)"

id=io.github.tastiva.Tastiva
desktop_entry=usr/share/applications/$id.desktop
metainfo=usr/share/metainfo/$id.metainfo.xml
manual=usr/share/man/man1/tastiva.1.gz
chinese_manual=usr/share/man/zh_CN/man1/tastiva.1.gz
copyright=usr/share/doc/tastiva/copyright
installed() { dpkg-query -W -f='${Status}' tastiva 2>/dev/null | grep -q 'ok installed'; }
# dpkg with nothing left undone and no other dpkg at work. Stopped, apt-get
# leaves dpkg cut short (it runs on a terminal of apt-get's); the next
# apt-get would refuse to work until this is done.
dpkg_at_rest() {
  for _ in $(seq 300); do dpkg --configure -a >/dev/null 2>&1 && return 0; sleep 1; done
  return 1
}
# Whatever happened, the machine is left without the package and dpkg at rest.
package_cleanup() {
  trap '' TERM INT HUP  # a timeout's signal must not cut dpkg short a second time
  e2e_cleanup
  dpkg_at_rest || true
  local state
  state=$(dpkg-query -W -f='${db:Status-Status}' tastiva 2>/dev/null || true)
  if [ -n "$state" ] && [ "$state" != not-installed ]; then apt_get purge tastiva >/dev/null || true; fi
}
trap package_cleanup EXIT

# Quiet while it works; the whole output when it fails.
# Another apt-get or dpkg at work is waited for.
apt_get() {
  local log
  log=$(DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300 "$@" 2>&1) && return 0
  echo "$log"
  return 1
}
# Nothing that a checker prints counts as passing.
says_nothing() {
  local said
  said=$("$@" 2>&1) && [ -z "$said" ] && return 0
  echo "$said"
  return 1
}
stop_tastiva() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}
# Every file and link the package put there is gone; a folder may stay only
# when another package still owns it.
nothing_left() {
  local path left=0
  while read -r path; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then continue; fi
    echo "  left behind: $path"
    left=1
  done <"$1"
  [ "$left" -eq 0 ] && ! installed
}
desktop_databases_name() {  # desktop entry: the MIME type's glob, and the entry as its handler
  grep -q '^application/x-tastiva-song:\*\.kzl$' /usr/share/mime/globs &&
    grep -q "^application/x-tastiva-song=.*\\b$1\\b" /usr/share/applications/mimeinfo.cache
}
desktop_databases_forget() {
  ! grep -q 'application/x-tastiva-song' /usr/share/mime/globs &&
    ! grep -qE '\b(tastiva|io\.github\.tastiva\.Tastiva)\.desktop\b' /usr/share/applications/mimeinfo.cache
}

# ---- the package's files, before it is installed ----
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
cmake_version=$(sed -n 's/^project(Tastiva VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
versions="package $(dpkg-deb -f "$deb" Version), AppStream $(grep -o -m1 '<release version="[^"]*"' \
  "$unpacked/$metainfo" | cut -d'"' -f2), manual $(zcat "$unpacked/$manual" | sed -n 's/^\.TH .*"Tastiva \([^"]*\)".*/\1/p')"
check "the package, its AppStream release and its manual page are version $cmake_version: $versions" \
  [ "$versions" = "package $cmake_version, AppStream $cmake_version, manual $cmake_version" ]
# lintian's tags on stdout; on stderr it only says that root runs it.
check "lintian finds nothing, pedantic tags included" \
  says_nothing bash -c "lintian --pedantic --fail-on error,warning,pedantic '$deb' 2>/dev/null"
# Pedantic included, nothing but the hint on the id's capital letter, which
# stays: an id is kept for good once software centres know it.
check "appstreamcli validate --pedantic has nothing to say but the id's capital" bash -c "
  said=\$(appstreamcli validate --pedantic --no-net '$unpacked/$metainfo' 2>&1) &&
    ! grep -E '^[EWIP]: ' <<<\"\$said\" | grep -qv ' cid-contains-uppercase-letter ' ||
    { echo \"\$said\"; exit 1; }"
check "the metadata launches the desktop entry shipped beside it and provides its MIME type" bash -c "
  grep -q '<launchable type=\"desktop-id\">$id.desktop</launchable>' '$unpacked/$metainfo' &&
  [ -f '$unpacked/$desktop_entry' ] &&
  grep -q '<mediatype>application/x-tastiva-song</mediatype>' '$unpacked/$metainfo' &&
  grep -qx 'MimeType=application/x-tastiva-song;' '$unpacked/$desktop_entry' &&
  grep -q 'type=\"application/x-tastiva-song\"' '$unpacked/usr/share/mime/packages/tastiva-song.xml'"
check "desktop-file-validate finds nothing to say" says_nothing desktop-file-validate "$unpacked/$desktop_entry"
# The licence: DEP-5 with the GPL-3+ for the whole tree and its text where
# Debian keeps it; the metadata says the same in SPDX.
licensed_gpl3_or_later() {
  local file=$unpacked/$copyright
  head -n 1 "$file" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' &&
    awk '/^Files: \*$/ { files = 1; next } files && /^License:/ { print; exit }' "$file" | grep -qx 'License: GPL-3+' &&
    grep -q '/usr/share/common-licenses/GPL-3' "$file" && [ -f /usr/share/common-licenses/GPL-3 ] &&
    ! grep -qi 'all rights reserved\|proprietary' "$file" &&
    grep -q '<project_license>GPL-3.0-or-later</project_license>' "$unpacked/$metainfo"
}
check "the licence is the GPL, version 3 or later, in debian/copyright and the AppStream metadata" \
  licensed_gpl3_or_later
check "... and the tree holds its text (COPYING)" cmp -s "$top/COPYING" /usr/share/common-licenses/GPL-3
# Both languages, and a screenshot of the window in each: the English image
# for everyone, the Chinese one for Chinese users, each a picture of the tree
# of the size the metadata gives.
screenshots_in_both_languages() {
  local metainfo_file=$unpacked/$metainfo language name size
  grep -q '<lang percentage="100">zh_CN</lang>' "$metainfo_file" &&
    grep -q '<lang percentage="100">en</lang>' "$metainfo_file" || { echo "  no <languages> zh_CN, en"; return 1; }
  [ "$(grep -c '<image type="source"' "$metainfo_file")" -eq 2 ] || { echo "  not two images"; return 1; }
  grep -q '<caption xml:lang="zh_CN">' "$metainfo_file" && grep -q '<caption>' "$metainfo_file" || return 1
  for language in english chinese; do
    [ "$language" = english ] && pattern='<image type="source" width="[0-9]*" height="[0-9]*">' ||
      pattern='<image type="source" width="[0-9]*" height="[0-9]*" xml:lang="zh_CN">'
    name=$(grep -o "$pattern[^<]*" "$metainfo_file" | sed 's|.*/||')
    [ "$name" = "screenshot-$language.png" ] || { echo "  the $language image is '$name'"; return 1; }
    size=$(grep -o "$pattern" "$metainfo_file" | sed 's/.*width="\([0-9]*\)" height="\([0-9]*\)".*/\1x\2/')
    [ "$(identify -format '%wx%h' "$top/docs/$name")" = "$size" ] || { echo "  docs/$name is not $size"; return 1; }
  done
}
check "the metadata names Chinese and English, and a screenshot of the window in each" screenshots_in_both_languages
for page in "$manual" "$chinese_manual"; do
  check "groff renders $page without a warning" \
    says_nothing bash -c "zcat '$unpacked/$page' | groff -ww -z -man -Tutf8 -Kutf8"
  check "man -l renders it without a warning" \
    says_nothing bash -c "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '$unpacked/$page' >/dev/null"
done

# ---- installed with apt-get ----
dpkg_at_rest || fail "dpkg --configure -a"
apt_get install "$deb" || fail "apt-get install $deb"
dpkg-query -L tastiva | grep -v '^/\.$' >"$work/files.txt"
check "every file the package lists is in place" bash -c \
  "while read -r f; do [ -e \"\$f\" ] || { echo \"  missing: \$f\"; exit 1; }; done <'$work/files.txt'"
check "the desktop's databases send *.kzl songs to its desktop entry" desktop_databases_name "$id.desktop"
read -r -a exec_line <<<"$(sed -n 's/^Exec=//p' "/$desktop_entry")"
program=$(command -v "${exec_line[0]}" || true)
check "the desktop entry's Exec line ($(sed -n 's/^Exec=//p' "/$desktop_entry")) starts /usr/bin/tastiva" \
  [ "$program" = /usr/bin/tastiva ]
help=$work/help.txt
tastiva --help >"$help" 2>&1 || true
check "tastiva --help tells every use" \
  bash -c "grep -q '^Usage: tastiva ' '$help' && grep -q -- '--export-midi SONG OUT.mid' '$help' &&
           grep -q -- '--render-wav SONG OUT.wav' '$help'"
manual_tells_every_option() {
  local page option
  page=$(MANWIDTH=200 man -P cat tastiva 2>/dev/null)
  for option in $(grep -oE -- '--[a-z][a-z-]+' "$help" | sort -u); do
    grep -q -- "$option" <<<"$page" || { echo "  not in the manual page: $option"; return 1; }
  done
  grep -q '^EXIT STATUS' <<<"$page"
}
check "the manual page tells every option --help names, and the exit codes" manual_tells_every_option
check "tastiva --version names version $cmake_version" [ "$(tastiva --version 2>&1)" = "Tastiva $cmake_version" ]
check "the English and the Chinese manual pages tell the same options, settings keys and exit codes" \
  "$top/tests/cli/manual_pages_agree_test.sh" /usr/bin/tastiva "/$manual" "/$chinese_manual" "$top"
check "man shows the Chinese page where the language is Chinese" \
  bash -c "LANG=zh_CN.UTF-8 LC_ALL= LANGUAGE= MANWIDTH=100 man -P cat tastiva 2>/dev/null | grep -q '^选项'"
start_tastiva "$work/capture.txt"  # fails the test unless the window and the start-up messages come
check "the installed program shows its window and sends its start-up messages ($(count "C0 00 00") program changes)" \
  [ "$(count "C0 00 00")" -ge 2 ]
stop_tastiva

# ---- no soundfont to be found: the program's own view of an empty /usr/share/sounds ----
without_soundfont=$work/tastiva-without-soundfont
cat >"$without_soundfont" <<'SH'
#!/bin/sh
exec unshare --mount sh -c 'mount -t tmpfs none /usr/share/sounds && exec /usr/bin/tastiva "$@"' tastiva "$@"
SH
chmod +x "$without_soundfont"
python3 "$top/tests/cli/make_song.py" example "$work/example.kzl"
code=0
env -u DISPLAY "$without_soundfont" --render-wav "$work/example.kzl" "$work/example.wav" 2>"$work/err.txt" || code=$?
check "without a soundfont the WAV render fails in one sentence (exit $code: $(cat "$work/err.txt"))" \
  bash -c "[ $code -eq 1 ] && grep -q '^tastiva: No General MIDI soundfont could be loaded' '$work/err.txt' &&
           [ ! -e '$work/example.wav' ]"
# Each format of the installed program's render at the normalised peak, read back by sox.
for out in example.wav example.flac example.ogg; do
  [ "$out" = example.wav ] && option=--render-wav || option=--render
  said=$(env -u DISPLAY tastiva "$option" "$work/example.kzl" "$work/$out" 2>&1) || true
  peak=$(sox "$work/$out" -n stat 2>&1 | awk '/Maximum amplitude/ {max = $3} /Minimum amplitude/ {min = -$3}
    END { if (min > max) max = min; if (max > 0) printf "%.2f\n", 20 * log(max) / log(10) }')
  check "tastiva $option renders $out ($said) at a peak of ${peak:-nothing} dBFS, between -1.5 and -0.5" \
    bash -c "[ -n '$peak' ] && [ \"\$(soxi -t '$work/$out')\" = '$(case $out in *.wav) echo wav ;; *.flac) echo flac ;; *) echo vorbis ;; esac)' ] &&
      awk -v p='$peak' 'BEGIN { exit !(p > -1.5 && p < -0.5) }'"
done
unset TASTIVA_MIDI_CAPTURE
"$without_soundfont" >"$work/silent.txt" 2>&1 &
pid=$!
window=$(tastiva_window)
if [ -n "$window" ]; then
  xdotool windowfocus --sync "$window"
  key 38
  sleep 1
fi
check "without a soundfont or a MIDI port the program starts and plays silently" \
  bash -c "[ -n '$window' ] && kill -0 $pid"
stop_tastiva
program=$without_soundfont
start_tastiva "$work/capture-without-soundfont.txt"
check "... and its start-up messages still reach the capture file" [ "$(count "C0 00 00")" -ge 2 ]
stop_tastiva
program=/usr/bin/tastiva

# ---- removed while it runs ----
start_tastiva "$work/capture-running.txt"
check "apt-get purge removes the package while the program runs" apt_get purge tastiva
check "... and leaves the running program alone" kill -0 "$pid"
stop_tastiva
check "no file of the package is left" nothing_left "$work/files.txt"
check "the desktop's databases no longer name it" desktop_databases_forget

# ---- an upgrade from an older version ----
# The older one as it was before its desktop entry was named after the AppStream id.
older=$work/older
dpkg-deb -R "$deb" "$older"
sed -i 's/^Version: .*/Version: 0.0.1/' "$older/DEBIAN/control"
mv "$older/$desktop_entry" "$older/usr/share/applications/tastiva.desktop"
sed -i "s|$desktop_entry|usr/share/applications/tastiva.desktop|" "$older/DEBIAN/md5sums"
rm "$older/$metainfo"
sed -i "\|$metainfo|d" "$older/DEBIAN/md5sums"
dpkg-deb --root-owner-group -b "$older" "$work/tastiva_0.0.1_amd64.deb" >/dev/null
apt_get install "$work/tastiva_0.0.1_amd64.deb" || fail "apt-get install of the older version"
check "the older version's desktop entry, tastiva.desktop, opens songs" desktop_databases_name tastiva.desktop
check "apt-get upgrades the older version" apt_get install "$deb"
check "... to this one" [ "$(dpkg-query -W -f='${Version}' tastiva)" = "$(dpkg-deb -f "$deb" Version)" ]
entry_replaced() {
  [ ! -e /usr/share/applications/tastiva.desktop ] && [ -f "/$desktop_entry" ] && [ -f "/$metainfo" ] &&
    ! grep -q '[=;]tastiva\.desktop' /usr/share/applications/mimeinfo.cache && desktop_databases_name "$id.desktop"
}
check "... whose desktop entry replaces the old one in the desktop's databases" entry_replaced
check "... and runs" bash -c "tastiva --help | grep -q '^Usage: tastiva '"
apt_get purge tastiva || fail "apt-get purge after the upgrade"
check "after the upgrade, purge leaves no file of the package either" nothing_left "$work/files.txt"
checks_done
