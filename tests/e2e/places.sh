# SPDX-License-Identifier: GPL-3.0-or-later
# Where the end-to-end scripts click, in pixels from the window's top-left
# corner: the middle of each control, its place in twips (window/ButtonPlaces.h,
# window/SoundPanel.cpp) over 15. Sourced by lib.sh; `click NAME` clicks one.
declare -A place=(
  [record]="68 169"          # 720,2400 twips, 600 x 270
  [play]="116 168"           # 1440,2390, 600 x 270
  [save]="212 168"           # 2880,2390, 600 x 270
  [open]="260 168"           # 3600,2390, 600 x 270
  [mute]="356 168"           # 5040,2390, 600 x 270: auto-mute
  [note-length]="512 167"    # 7320,2360, 735 x 300: the note-length box
  [instrument]="685 167"     # 9600,2360, 1335 x 300: the instrument list
  [name-ok]="372 212"        # OK in the song-name panel
  [name-cancel]="452 212"    # Cancel in the song-name panel
  [left-loudspeaker]="100 60"
  [lower-keyboard]="300 300"
  [lower-first-key]="60 300"  # the lower keyboard's first white key
)
