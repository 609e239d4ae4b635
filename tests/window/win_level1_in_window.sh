#!/usr/bin/env bash
# Plays level 1 in a real window on a virtual X server: a mouse drag cuts the
# ground, the win dialog must show on screen, a click on Next must open
# level 2. Skips (exit code 77) where Xvfb, xdotool or ImageMagick is missing
# or the server does not start.
#   win_level1_in_window.sh BLOOM_EXECUTABLE WORK_DIR
set -uo pipefail
bloom=$1
work=$2
source "$(dirname "$0")/window_session.sh"
start_game_in_window "$work" "$bloom" --level 1

# Window pixels from its top-left corner; the picture is 540 x 960 at first.
xdotool mousemove --window "$window" 270 300 mousedown 1
for y in $(seq 300 12 570); do xdotool mousemove --window "$window" 270 "$y"; sleep 0.03; done
xdotool mouseup 1

# The dialog's cream card where the game showed ground before the win.
shown=""
for _ in $(seq 40); do
  sleep 0.5
  import -window root "$work/screen.png" 2>/dev/null || continue
  pixel=$(convert "$work/screen.png" -format "%[pixel:p{$((wx + 120)),$((wy + 520))}]" info: 2>/dev/null)
  case "$pixel" in srgb\(255,247,230\)|srgb\(255,2[34][0-9],2[23][0-9]\)) shown=yes; break ;; esac
done
[ -n "$shown" ] || { echo "FAIL: no win dialog on screen (last pixel $pixel, see $work/screen.png)"; exit 1; }
sleep 2  # the stars fly in
import -window root "$work/dialog.png"

xdotool mousemove --window "$window" 270 570 click 1
sleep 2
import -window root "$work/level2.png"
kill -TERM "$game"
wait "$game"
outcome=$(tail -1 "$work/bloom.log")
echo "$outcome"
case "$outcome" in *'"level":2'*) echo "PASS: level 2 after Next" ;; *) echo "FAIL: not in level 2"; exit 1 ;; esac
