#!/usr/bin/env bash
# Makes the start screen's promotion video from the game itself: level 3's
# recorded solution played headless, every second frame saved, encoded with
# ffmpeg as VP9 WebM at 270 x 480, 30 frames a second, 10 s, no sound.
# Needs a built game (default build/app/bloom) and Debian's ffmpeg.
#   tools/make_promo_video.sh [path/to/bloom]
set -euo pipefail
cd "$(dirname "$0")/.."
bloom=${1:-build/app/bloom}
out=content/Video/Promo.webm
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bloom" --headless --level 3 --replay tests/levels/Level3.json --frames 600 \
  --screenshot-every 2 "$work/frames" --data-dir "$work/data" >/dev/null
# -threads 1 and no row threading keep the encoding the same from run to run.
ffmpeg -hide_banner -loglevel error -y -framerate 30 -pattern_type glob -i "$work/frames/frame*.png" \
  -vf "scale=270:480:flags=area,format=yuv420p" -c:v libvpx-vp9 -b:v 400k -deadline good \
  -threads 1 -row-mt 0 -an -fflags +bitexact -flags +bitexact "$out"
echo "wrote $out ($(stat -c %s "$out") bytes)"
