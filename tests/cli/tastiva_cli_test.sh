#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line of the real program: help, mistakes, the MIDI export read
# back with midicsv and mido, the WAV, FLAC and Ogg renders measured with sox
# (length, level, the level line they print), and (on an X
# server) the export against what the program itself sends when it opens and
# plays the same song.
#   tastiva_cli_test.sh build/tastiva      (ctest runs it on an X server of its own)
set -uo pipefail
# Its sentences are the English ones, whatever the caller's locale.
export LC_ALL=C.UTF-8 LANGUAGE=
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pid=""  # the program, while it runs on the X server
probe=0  # the lateness probe beside it
# Ends the program: asked first, then made to, so nothing outlives the test.
stop_program() {
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}
cleanup() {
  stop_program
  stop_lateness_probe
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# mido comes from Debian's python3-mido, for Debian's python3.
python=python3
python3 -c 'import mido' 2>/dev/null || python=/usr/bin/python3

. "$here/../lib/checks.sh"
. "$here/../lib/lateness_probe.sh"
check_failed_detail() { echo "  exit $code; stdout: $(head -c 300 out.txt); stderr: $(head -c 300 err.txt)"; }

# Runs the program without a display; keeps its exit code, stdout and stderr.
code=0
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >out.txt 2>err.txt
  code=$?
}
# Exit code $1 and one sentence on stderr, starting "tastiva: ", matching $2.
told() {
  [ "$code" -eq "$1" ] && [ ! -s out.txt ] && [ "$(wc -l <err.txt)" -eq 1 ] &&
    grep -q '^tastiva: .*\.$' err.txt && grep -q -- "$2" err.txt
}
quiet_success() { [ "$code" -eq 0 ] && [ ! -s out.txt ] && [ ! -s err.txt ]; }
absent() { [ ! -e "$1" ]; }
channel_events() {
  "$python" -c 'import mido, sys; print(sum(not m.is_meta for t in mido.MidiFile(sys.argv[1]).tracks for m in t))' "$1"
}
rms() {  # file start length: RMS amplitude with sox
  sox "$1" -n trim "$2" "$3" stat 2>&1 | awk '/RMS +amplitude/ {print $3}'
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

"$python" "$here/make_song.py" tour tour.kzl
"$python" "$here/make_song.py" empty empty.kzl
"$python" "$here/make_song.py" example example.kzl

# ---- help ----
run --help
check "--help lists every use" bash -c "[ $code -eq 0 ] && [ ! -s err.txt ] &&
  grep -q -- '--export-midi SONG OUT.mid' out.txt && grep -q -- '--render-wav SONG OUT.wav' out.txt &&
  grep -q -- '--render SONG OUT.flac' out.txt && grep -q -- '--gain <DB>' out.txt && grep -q -- '--no-normalize' out.txt &&
  grep -q 'tastiva SONG ' out.txt && grep -q '^Usage: tastiva ' out.txt && grep -q -- '--version' out.txt"

run --version
version=$(sed -n 's/^project(Tastiva VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
check "--version prints the project's version $version and exits 0" \
  bash -c "[ $code -eq 0 ] && [ ! -s err.txt ] && [ \"\$(cat out.txt)\" = 'Tastiva $version' ]"

# ---- a capture file that cannot be written: one sentence, exit 1, no window ----
# With a display, as a user starts it: it must not go on to sound instead.
mkdir capture-folder
for bad in "no/such/folder/capture.txt:No such file or directory" "capture-folder:Is a directory"; do
  env -u WAYLAND_DISPLAY TASTIVA_MIDI_CAPTURE="${bad%%:*}" timeout 30 "$program" >out.txt 2>err.txt
  code=$?
  check "TASTIVA_MIDI_CAPTURE=${bad%%:*} is told, with why, and ends the start-up (exit 1)" \
    told 1 "capture file ${bad%%:*} (TASTIVA_MIDI_CAPTURE) cannot be written: ${bad#*:}\.$"
done
rmdir capture-folder

# ---- mistakes: one sentence, a non-zero exit, nothing written ----
before=$(ls -A)
run --bogus
check "an unknown option is a mistake (exit 2)" told 2 "Unknown option 'bogus'"
run --export-midi tour.kzl
check "--export-midi with one file is a mistake" told 2 "needs two files"
run --export-midi --render-wav tour.kzl both.out
check "both exports at once are a mistake" told 2 "only one of --export-midi, --render-wav at a time"
check "... and write nothing" absent both.out
run --render tour.kzl tour.mp3
check "--render to a format it does not write is a mistake" told 2 "tour.mp3 is none of them"
run --export-midi --gain 3 tour.kzl gain.mid
check "--gain without a render is a mistake" told 2 "goes with --render-wav or --render"
for gain in loud 61 nan; do
  run --render-wav --gain "$gain" tour.kzl gain.wav
  check "--gain $gain is a mistake" told 2 "needs a number of decibels between -60 and 60"
done
check "... and they write nothing" bash -c "[ ! -e tour.mp3 ] && [ ! -e gain.mid ] && [ ! -e gain.wav ]"
run one.kzl two.kzl
check "two songs to open are a mistake" told 2 "one song"
run --export-midi missing.kzl missing.mid
check "a missing song fails (exit 1)" told 1 "missing.kzl does not exist"
check "... and writes nothing" absent missing.mid
run missing.kzl
check "opening a missing song fails before any window" told 1 "missing.kzl does not exist"
mkdir folder.kzl
run --render-wav folder.kzl folder.wav
check "a folder as the song fails" told 1 "is a folder"
check "... and writes nothing" absent folder.wav
cp tour.kzl locked.kzl && chmod 000 locked.kzl
if [ "$(id -u)" -ne 0 ]; then
  run --export-midi locked.kzl locked.mid
  check "an unreadable song fails" told 1 "cannot be read"
elif capsh --drop=cap_dac_override,cap_dac_read_search -- -c 'exit 0' 2>/dev/null; then
  # root reads anything; without these two capabilities it cannot.
  capsh --drop=cap_dac_override,cap_dac_read_search -- -c \
    "env -u DISPLAY '$program' --export-midi locked.kzl locked.mid >out.txt 2>err.txt"
  code=$?
  check "an unreadable song fails" told 1 "cannot be read (Permission denied)"
fi
check "... and writes nothing" absent locked.mid
echo "keep me" >kept.mid
run --export-midi missing.kzl kept.mid
check "a failed export leaves an existing file as it was" bash -c "[ $code -eq 1 ] && [ \"\$(cat kept.mid)\" = 'keep me' ]"
run --export-midi tour.kzl no/such/folder/tour.mid
check "an output that cannot be written fails" told 1 "could not be written"
cp tour.kzl same.kzl
run --export-midi same.kzl same.kzl
check "the song itself as the output fails" told 1 "is the song file itself"
check "... and leaves the song as it was" cmp -s same.kzl tour.kzl
check "no other file is left behind" \
  diff <(printf '%s\n' $before folder.kzl kept.mid locked.kzl same.kzl | sort) <(ls -A | sort)
check "exports leave the user's data folder alone" absent "$XDG_DATA_HOME/Tastiva"

# ---- MIDI export, read back by readers no one here wrote ----
run --export-midi example.kzl example.mid
check "the example exports, printing nothing" quiet_success
midicsv example.mid >example.csv
# Ticks are milliseconds: notes on the player's ticks 1, 36 and 78; each
# note-off on the 11th release tick (100 ms each) after its note-on.
cat >expected.csv <<'CSV'
0, 0, Header, 1, 3, 500
1, 0, Tempo, 500000
2, 10, Note_on_c, 0, 60, 127
2, 360, Note_on_c, 0, 64, 127
2, 360, Note_on_c, 0, 67, 127
2, 780, Note_on_c, 0, 72, 100
2, 1100, Note_off_c, 0, 60, 0
2, 1400, Note_off_c, 0, 64, 0
2, 1400, Note_off_c, 0, 67, 0
2, 1800, Note_off_c, 0, 72, 0
2, 1800, End_track
CSV
check "midicsv: format 1, 500 ticks a quarter at 500000 us, notes and releases at their ms" \
  diff expected.csv <(grep -E 'Header|Tempo|Note_|^2, .*End_track' example.csv)
check "midicsv: a track per keyboard, each with its channel's program" \
  bash -c "grep -q '^2, 0, Title_t, \"Lower keyboard\"' example.csv &&
           grep -q '^3, 0, Title_t, \"Upper keyboard\"' example.csv &&
           grep -q '^2, 0, Program_c, 0, 0\$' example.csv && grep -q '^3, 0, Program_c, 1, 12\$' example.csv"
check "mido: the song's name and performer, in UTF-8" "$python" -c '
import mido, sys
texts = [(m.name if m.type == "track_name" else m.text).encode("latin-1").decode("utf-8")
         for m in mido.MidiFile(sys.argv[1]).tracks[0] if m.type in ("track_name", "text")]
sys.exit(texts != ["自由弹奏", "Performer: 佚名"])' example.mid

run --export-midi tour.kzl tour.mid
check "the tour exports" quiet_success
check "mido and midicsv read the same channel events" \
  bash -c "[ \"\$(midicsv tour.mid | grep -c -E '_c, ')\" = \"$(channel_events tour.mid)\" ]"
check "the note too high to send (134) is nowhere" bash -c "! midicsv tour.mid | grep -q -E 'Note_o.._c, [0-9]+, 134,'"
run --export-midi empty.kzl empty.mid
check "a song without notes exports its start-up only" bash -c "[ $code -eq 0 ] && ! midicsv empty.mid | grep -q Note_"

# ---- MIDI files imported as songs, and back ----
/usr/bin/python3 "$here/../support/midi_files.py" midi
"$python" - <<'PY'
import mido
# A format-2 file, a tempo of 0, drums alone and a file cut inside its track, all else sound.
mid = mido.MidiFile(type=2)
mid.tracks.append(mido.MidiTrack([mido.Message('note_on', note=60, velocity=64)]))
mid.save('midi/format2.mid')
mid = mido.MidiFile(type=1)
mid.tracks.append(mido.MidiTrack([mido.MetaMessage('set_tempo', tempo=0), mido.Message('note_on', note=60)]))
mid.save('midi/tempo0.mid')
mid = mido.MidiFile(type=1)
mid.tracks.append(mido.MidiTrack([mido.Message('note_on', channel=9, note=36, velocity=64)]))
mid.save('midi/drums.mid')
data = open('midi/type1_hands.mid', 'rb').read()
open('midi/cut.mid', 'wb').write(data[:len(data) // 2])
PY
for file in "type1_hands.mid:Piano LH:Piano RH:19 notes of the two shown parts. Left out: 1 other part (32 notes)" \
            "type1_hands.mid.gz:Piano LH:Piano RH:19 notes" "chinese_hands.mid:左手:右手:12 notes" \
            "no_hand_names.mid:Bass:Strings:22 notes of the two shown parts. Left out: 2 other parts (43 notes)"; do
  IFS=: read -r name lower upper said <<<"$file"
  run --import-midi "midi/$name" "$name.kzl"
  check "--import-midi $name writes a song of $lower and $upper, saying what it left out" \
    bash -c "[ $code -eq 0 ] && [ ! -s err.txt ] && [ \"\$(wc -l <out.txt)\" -eq 1 ] && grep -q 'holds $said' out.txt"
  run --export-midi "$name.kzl" "$name.back.mid"
  check "... whose export gives back the two parts' notes, each within a tick" \
    "$python" "$here/import_round_trip.py" "midi/${name%.gz}" "$name.back.mid" "$lower" "$upper"
done
check "... the song named after the first track" bash -c "head -c 13 chinese_hands.mid.kzl | iconv -f GBK -t UTF-8 | grep -q '^\"小步舞曲\",\"\"'"
echo "keep me" >kept.kzl
for bad in "format2.mid:of format 2, whose tracks are separate pieces" "tempo0.mid:sets a tempo of 0" \
           "cut.mid:is cut short" "../tour.kzl:is not a MIDI file" "missing.mid:cannot be read" \
           "drums.mid:holds no notes a keyboard can play"; do
  run --import-midi "midi/${bad%%:*}" kept.kzl
  check "--import-midi of ${bad%%:*}: one sentence, exit 1, the song file as it was" \
    bash -c "$(declare -f told); code=$code; told 1 '${bad#*:}' && [ \"\$(cat kept.kzl)\" = 'keep me' ]"
done
LANGUAGE=zh_CN LC_ALL=zh_CN.UTF-8 env -u DISPLAY "$program" --import-midi midi/format2.mid kept.kzl >out.txt 2>err.txt
check "... in the user's language" grep -q '格式 2 的 MIDI 文件' err.txt
run --import-midi midi/type1_hands.mid
check "--import-midi with one file is a mistake" told 2 "needs two files"
rm -rf midi ./*.back.mid ./*.mid.kzl ./*.gz.kzl kept.kzl

# ---- the export against the program's own playing ----
if [ -n "${DISPLAY:-}" ]; then
  expected_lines=$(channel_events tour.mid)
  capture=$work/capture.txt
  # The program itself is the child here, so its own PID ends it. Beside it,
  # the machine's own lateness in waking a process over the same time.
  start_lateness_probe tolerance.txt --bound 1 || exit 1
  TASTIVA_MIDI_CAPTURE=$capture QT_QPA_PLATFORM=xcb "$program" tour.kzl >program.txt 2>&1 &
  pid=$!
  for _ in $(seq 600); do  # 30 s: a build with the sanitizers on a busy machine starts slowly
    [ -f "$capture" ] && [ "$(wc -l <"$capture")" -ge "$expected_lines" ] && break
    sleep 0.05
  done
  sleep 0.3  # anything the program sends beyond the export would show now
  # What it played, without what its ending sends (All Notes Off on its channels).
  cp "$capture" played.txt
  stop_program
  stop_lateness_probe
  # The file's times are the timers' deadlines; the real timers wake at the
  # nearest whole millisecond, within half a millisecond of theirs, and as
  # late again as the machine wakes a process (the probe's bound). The
  # sanitizers' build is far slower than any player's: its times are
  # printed, not judged.
  tolerance=$(cat tolerance.txt)
  judged=()
  [ -n "${TASTIVA_SANITIZED_BUILD:-}" ] && judged=(--times-not-judged)
  echo "$(cat tolerance.txt.log): tolerance $tolerance ms${judged:+ (not judged)}"
  "$python" "$here/midi_matches_capture.py" tour.mid played.txt --tolerance "$tolerance" "${judged[@]}" >compare.txt
  code=$?
  check "the export equals what 'tastiva tour.kzl' sends: $(cat compare.txt)" [ "$code" -eq 0 ]
  check "opening a song from the command line makes it the working file" \
    cmp -s tour.kzl "$XDG_DATA_HOME/Tastiva/~Mid.Dat"
else
  echo "skipped: the export against the program's own playing needs an X server (DISPLAY)"
fi

# ---- sound renders, measured with sox ----
peak_dbfs() {  # file: its sample peak in dBFS
  sox "$1" -n stat 2>&1 | awk '/Maximum amplitude/ {max = $3} /Minimum amplitude/ {min = -$3}
    END { if (min > max) max = min; printf "%.2f\n", 20 * log(max) / log(10) }'
}
# Exit 0, nothing on stderr, and the one line of the level: the peak of -1 dBFS
# and a loudness below it.
levels_told() {
  [ "$code" -eq 0 ] && [ ! -s err.txt ] && [ "$(wc -l <out.txt)" -eq 1 ] &&
    grep -qE "^Peak $1 dBFS, loudness -[0-9]+\.[0-9] LUFS\.$" out.txt
}
start=$(date +%s%N)
run --render-wav tour.kzl tour.wav
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
check "the tour renders and prints its peak and loudness ($(cat out.txt))" levels_told -1.0
# The tour's last release is at 4.2 s; the render adds 2 s of tail.
check "the render is 44.1 kHz stereo 16-bit and 6.2 s long" \
  bash -c "[ \"\$(soxi -r tour.wav) \$(soxi -c tour.wav) \$(soxi -b tour.wav) \$(soxi -s tour.wav)\" = '44100 2 16 273420' ]"
check "silence before the first note (at 10 ms)" [ "$(rms tour.wav 0 0.0095)" = 0.000000 ]
check "sound where the lower keyboard's first notes are (10 ms to 0.4 s)" above "$(rms tour.wav 0.011 0.39)" 0.01
check "sound where the upper keyboard plays (0.41 to 1.2 s)" above "$(rms tour.wav 0.41 0.8)" 0.01
check "the last note (3.16 s) sounds far louder than the end of the tail" \
  above "$(rms tour.wav 3.17 0.5)" "$(awk -v x="$(rms tour.wav 5.7 0.5)" 'BEGIN { print 10 * x }')"
if [ -n "${TASTIVA_SANITIZED_BUILD:-}" ]; then
  echo "rendered in ${elapsed_ms} ms for 6.2 s (not judged: the sanitizers' build)"
else
  check "rendered much faster than real time, measured and written (${elapsed_ms} ms for 6.2 s)" [ "$elapsed_ms" -lt 3100 ]
fi
for out in tour.wav tour.flac tour.ogg; do
  [ "$out" = tour.wav ] || run --render tour.kzl "$out"
  peak=$(peak_dbfs "$out")
  check "--render $out: $(soxi -t "$out") at a peak of $peak dBFS, between -1.5 and -0.5" \
    bash -c "[ $code -eq 0 ] && [ \"\$(soxi -r $out) \$(soxi -c $out)\" = '44100 2' ] &&
      awk -v p=$peak 'BEGIN { exit !(p > -1.5 && p < -0.5) }'"
done
check "... FLAC and Ogg Vorbis by their extensions, each as long as the WAV" bash -c "
  [ \"\$(soxi -t tour.flac) \$(soxi -t tour.ogg)\" = 'flac vorbis' ] &&
  [ \"\$(soxi -s tour.flac)\" = 273420 ] && [ \"\$(soxi -s tour.ogg)\" = 273420 ]"
run --render-wav --no-normalize tour.kzl live.wav
live=$(peak_dbfs live.wav)
check "--no-normalize keeps the synthesizer's live level, far below -1 dBFS ($live dBFS)" above -6 "$live"
run --render-wav --no-normalize --gain -6 tour.kzl quieter.wav
check "... and --gain -6 makes it 6 dB quieter ($(peak_dbfs quieter.wav) dBFS)" bash -c "
  awk -v a=$(peak_dbfs quieter.wav) -v b=$live 'BEGIN { d = b - a - 6; exit !(d < 0.05 && d > -0.05) }'"
run --render-wav --gain -3 tour.kzl gain.wav
check "--gain -3 after normalising peaks at -4 dBFS ($(cat out.txt))" levels_told -4.0
env -u DISPLAY -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=zh_CN.UTF-8 "$program" --render tour.kzl zh.flac >out.txt 2>err.txt
code=$?
check "in Chinese the level line is Chinese ($(cat out.txt))" \
  bash -c "[ $code -eq 0 ] && grep -qE '^峰值 -1\.0 dBFS，响度 -[0-9.]+ LUFS。$' out.txt"
run --render-wav empty.kzl empty.wav
# The playback of a song without notes ends on the player's first tick, at 10 ms.
check "a song without notes renders 2.01 s of silence, and says so" bash -c "[ $code -eq 0 ] &&
  [ \"\$(cat out.txt)\" = 'The render is silent.' ] && [ \"\$(soxi -s empty.wav)\" = 88641 ] &&
  [ \"\$(sox empty.wav -n stat 2>&1 | awk '/Maximum amplitude/ {print \$3}')\" = 0.000000 ]"

checks_done
