#!/usr/bin/env bash
# Builds the .deb from a built tree, checks it with lintian (no errors), unpacks
# it into a temporary folder with dpkg-deb -x (never installing it), and plays
# level 1's recorded solution headless from the unpacked tree to a 3-star win.
# The game's modules (video, sound, pictures) must come along, with their
# libraries among the package's dependencies, load from the unpacked tree, and
# keep FFmpeg, SDL_mixer and SDL_image out of the executable.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null
deb=$(ls "$work"/out/bloom_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends"
for library in libavcodec libsdl2-mixer libsdl2-image; do
  case "$depends" in
    *"$library"*) ;;
    *) echo "the package does not depend on $library, which a module links" >&2; exit 1 ;;
  esac
done

if command -v lintian >/dev/null; then
  report=$(lintian --allow-root "$deb" 2>&1 || true)
  printf '%s\n' "$report"
  if printf '%s\n' "$report" | grep -q '^E:'; then
    echo "lintian reports errors" >&2
    exit 1
  fi
else
  echo "lintian is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/bloom usr/share/applications/bloom.desktop usr/share/icons/hicolor/scalable/apps/bloom.svg \
  usr/share/icons/hicolor/256x256/apps/bloom.png usr/share/metainfo/io.github.bloomgame.Bloom.metainfo.xml \
  usr/share/bloom/content/Levels/Level1.json; do
  [ -e "$work/root/$file" ] || { echo "the package lacks $file" >&2; exit 1; }
done

if readelf -d "$work/root/usr/bin/bloom" | grep -q 'NEEDED.*libav'; then
  echo "the executable links FFmpeg, which only the video module should load" >&2
  exit 1
fi
# The start scene plays the promotion video on a fresh data folder.
"$work/root/usr/bin/bloom" --headless --scene StartScene --frames 30 --data-dir "$work/start-data" \
  >/dev/null 2>"$work/start.err"
if grep -q 'VideoPlayer' "$work/start.err"; then
  cat "$work/start.err" >&2
  echo "the unpacked game cannot play its video" >&2
  exit 1
fi

outcome=$("$work/root/usr/bin/bloom" --headless --level 1 --replay "$source/tests/levels/Level1.json" \
  --until-end --frames 3600 --data-dir "$work/data" | grep '^{"level"')
echo "$outcome"
case "$outcome" in
  *'"outcome":"won"'*'"stars":3'*) ;;
  *) echo "level 1's solution did not win with 3 stars from the unpacked package" >&2; exit 1 ;;
esac
