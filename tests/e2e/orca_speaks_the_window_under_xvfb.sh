#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What Orca says of the window, in the window's language ($2: en or zh), as a
# player hears it: Orca runs on a session D-Bus of the run's own with its
# speech on but no synthesizer, so each utterance is only a "SPEECH OUTPUT"
# line of its debug file, and the program is driven with keys and the mouse.
# It holds: the lists speak their chosen entry on focus and the new one when
# chosen; Record, Auto-mute and Lock speak their state on focus and on each
# change; a struck note is spoken by its name in the window's notation
# (letter names; numbered notation in Chinese), a chord as one utterance, a
# fast run as a few; the menu turns that off; a recording, its playback and the
# random player are spoken as they start and end. Orca, the buses and the
# program end with the run.
# Run under an X server, e.g. `xvfb-run -a $0 build/tastiva en`.
set -euo pipefail
. "$(dirname "$0")/lib.sh" "$1"
here=$(cd "$(dirname "$0")" && pwd)
language=$2

# The session bus, in a process group of its own: the services it starts
# (the accessibility bus launcher, its bus, the registry) belong to it too.
setsid dbus-daemon --session --nofork --print-address=3 3>"$work/bus-address" >/dev/null 2>&1 &
bus_group=$!
orca_group=""
stop_all() {
  [ -n "${ORCA_LOG_COPY:-}" ] && cp "$log" "$ORCA_LOG_COPY" 2>/dev/null
  e2e_cleanup
  [ -n "$orca_group" ] && [ "$orca_group" -gt 1 ] && kill -- -"$orca_group" 2>/dev/null
  [ "$bus_group" -gt 1 ] && kill -- -"$bus_group" 2>/dev/null
  true
}
trap stop_all EXIT
for _ in $(seq 100); do [ -s "$work/bus-address" ] && break; sleep 0.05; done
[ -s "$work/bus-address" ] || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Speech on, without a speech server: Orca then says everything into its log
# (with -d speech it leaves out what it speaks as a message, such as a name
# change of the window).
log=$work/orca.log
mkdir -p "$work/orca"
cat >"$work/orca/user-settings.conf" <<'JSON'
{"general": {"enableSpeech": true, "speechServerFactory": "", "speechFactoryModules": []},
 "pronunciations": {}, "keybindings": {},
 "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {}, "keybindings": {}}}}
JSON
setsid /usr/bin/python3 "$here/run_orca.py" -u "$work/orca" --debug-file "$log" >"$work/orca.out" 2>&1 </dev/null &
orca_group=$!

mark=0
# Each utterance, without Orca's voice after it ("'Record.'{'established': False}"),
# one a line, into $work/said.
read_said() {
  grep -a "SPEECH OUTPUT: '" "$log" 2>/dev/null |
    sed "s/.*SPEECH OUTPUT: '//; s/'\\( voice=[a-z]*\\)\\? *{.*}\$//; s/'\$//" >"$work/said" || true
}
said_count() { read_said; wc -l <"$work/said"; }
# Waits until Orca says $1 (a whole utterance, its full stop or none) after
# the mark, and moves the mark past it; says_like takes an extended regular
# expression for the utterance instead.
says() { says_like "$(sed 's/[][\\.*^$+?(){}|/]/\\&/g' <<<"${1%.}")"; }
says_like() {
  local at=""
  for _ in $(seq 300); do
    read_said
    at=$(want="^($1)\$" awk -v from="$mark" '{ sub(/\.$/, "") } NR > from && $0 ~ ENVIRON["want"] && !found { print NR; found = 1 }' "$work/said")
    if [ -n "$at" ]; then mark=$at; return 0; fi
    sleep 0.1
  done
  echo "--- Orca said, after the last utterance expected:"; tail -n +"$((mark + 1))" "$work/said"
  fail "Orca did not say: $1"
}
# Moves the mark to the end: what comes next is said after this.
mark_now() { mark=$(said_count); }
# What Orca said after the mark, up to the utterance like $1 that it is
# waited for, into $heard.
heard=""
said_until() {
  local from=$mark
  says_like "$1"
  heard=$(sed -n "$((from + 1)),$((mark - 1))p" "$work/said")
}

for _ in $(seq 300); do grep -q "SPEECH OUTPUT" "$log" 2>/dev/null && break; sleep 0.1; done
grep -q "SPEECH OUTPUT" "$log" || fail "Orca did not start"

mkdir -p "$XDG_CONFIG_HOME/Tastiva"
printf '[ui]\nlanguage=%s\n' "$language" >"$XDG_CONFIG_HOME/Tastiva/Tastiva.conf"
start_tastiva "$work/capture.txt"
# The window is read as it comes up, before any key.
says "Tastiva frame."

# The window's texts as Orca speaks them; Orca's own words stay English.
if [ "$language" = zh ]; then
  record=录制 automute=自动消音 lock=锁定 random=随机弹奏 key=音调 instrument=乐器
  recording=正在录制 playing=正在播放 playback_ended=播放结束 random_on=随机弹奏开始 random_off=随机弹奏停止
  recorded="录制结束：3 个音" piano=平台钢琴 bright=亮音钢琴
  key_c="C     调" key_d="D     调" chosen_key="音调：D     调" chosen_instrument="乐器：亮音钢琴" speak_notes=朗读弹奏的音
  # The notes in numbered notation: a register, then the digit (低音1 is C3).
  c2=倍低音1 c3=低音1 chord="低音1 低音2 低音3" one_of_run="低音[1-7]" b3=低音7 note="(倍|三倍|四倍|五倍)?[低中高]音(升)?[1-7]"
else
  record=Record automute=Auto-mute lock=Lock random="Random player" key=Key instrument=Instrument
  recording=Recording playing=Playing playback_ended="Playback ended" random_on="Random player on"
  random_off="Random player off" recorded="Recording ended: 3 notes" piano="Acoustic Grand Piano"
  bright="Bright Acoustic Piano" key_c=C key_d=D chosen_key="Key: D"
  chosen_instrument="Instrument: Bright Acoustic Piano" speak_notes="Speak the notes played"
  c2=C2 c3=C3 chord="C3 D3 E3" one_of_run="[A-G]3" b3=B3 note="[A-G](♯)?[0-9]"
fi
# Tab and Shift+Tab, $1 times, each once Orca has heard the one before: a
# burst of keys while Orca is busy can lose one on a loaded machine.
press_heard() {
  local before now quiet=0
  before=$(said_count)
  xdotool key "$1"
  for _ in $(seq 300); do [ "$(said_count)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(said_count)" -gt "$before" ] || fail "Orca said nothing after $1"
  # ... and has said all it says of the control: its log rests.
  before=$(stat -c %s "$log")
  while [ "$quiet" -lt 5 ]; do
    sleep 0.1
    now=$(stat -c %s "$log")
    if [ "$now" = "$before" ]; then quiet=$((quiet + 1)); else quiet=0 before=$now; fi
  done
}
tab() { for _ in $(seq "$1"); do press_heard Tab; done; }
back() { for _ in $(seq "$1"); do press_heard shift+Tab; done; }

# The toggles: their state on focus and on each change (Return presses).
tab 4
says "$record check box not checked."
tab 6
says "$automute check box not checked."
key 36
says "checked"
key 36
says "not checked"
tab 1
says "$lock check box not checked."
key 36
says "checked"
key 36
says "not checked"

# Notes from the computer keyboard (Z, X, C play C3, D3, E3) and the mouse,
# a chord as one utterance, and a fast run as a few: the last one heard
# is the run's last note.
mark_now
key 52
says "$c3."
# The three keys go down at once (xdotool waits 12 ms between the keys of a
# command unless told not to): the chord's window, 40 ms from the first note
# the program handles, is then the program's alone, not shared with the
# test's own spacing (beside a busy machine the third of three keys sent 12 ms
# apart was handled 46 ms after the first, and heard alone).
xdotool keydown --delay 0 52 53 54; sleep 0.1; xdotool keyup --delay 0 52 53 54
said_until "$chord"
! grep -qxE "$note\." <<<"$heard" || fail "the chord was spoken note by note: $heard"
mark_now
# A white key of the lower keyboard, under the mouse: its first key, C2.
click lower-first-key
says "$c2."
mark_now
xdotool key --delay 40 z x c v b n m z x c v b n m
said_until "($one_of_run )*$b3"
notes=$(grep -cE "^$note( $note)*\.?\$" <<<"$heard" || true)
[ "$notes" -le 3 ] || fail "a run of 14 notes in about a second was spoken $notes times before its last: $heard"

# The lists: the chosen entry on focus; F4 opens the list, Down goes to the
# next entry, Return chooses it and the focus goes back to the keys.
tab 2
says "$key combo box"
says "$key_c"
key 70
says "List with 12 items"
key 116
key 116
says "$key_d"
key 36
says "$chosen_key"
back 3
says "$instrument combo box"
says "$piano"
key 70
says "List with 128 items"
key 116
says "$bright."
key 36
says "$chosen_instrument"

# The random player, from the focus parked on the window.
back 2
says "$random push button."
key 36
says "$random_on."
key 36
says "$random_off."

# A recording of three notes, and its playback; from the random player's
# button, Tab goes on through Close and the first controls.
tab 5
says "$record check box not checked."
key 36
key 36
says "$recording."
for k in 52 53 54; do key $k; sleep 0.5; done
tab 4
says "$record check box checked."
key 36
says "$recorded."
tab 1
key 36
says "$playing."
says "$playback_ended."
# The menu (F10) turns the notes' speech off, and the setting keeps it off.
key 76
found=""
for _ in 1 2 3 4 5; do
  press_heard Down
  if tail -n +"$((mark + 1))" "$work/said" | grep -q "^$speak_notes"; then found=1; break; fi
done
[ -n "$found" ] || fail "the menu has no entry $speak_notes"
key 36
# The program writes the setting once it has the key: on a loaded machine, a while after.
for _ in $(seq 300); do grep -qx "speak-notes=false" "$XDG_CONFIG_HOME/Tastiva/Tastiva.conf" && break; sleep 0.1; done
grep -qx "speak-notes=false" "$XDG_CONFIG_HOME/Tastiva/Tastiva.conf" || fail "the choice was not kept"
mark_now
# Z, then Tab: Orca has said all it says of both once the focus is read.
key 52
tab 1
read_said
heard=$(tail -n +"$((mark + 1))" "$work/said")
! grep -qE "^$note" <<<"$heard" || fail "a note was spoken with the speech off: $heard"
echo "PASS ($language): Orca spoke the lists, the toggles, the notes, the recording, its playback and the random player"
