#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the manual's pictures anew: starts the built editor under Xvfb with openbox,
# in a copy of the program folder with fresh settings and a fresh HOME, opens a
# demo project and photographs the three pages, in German and in English.
#   tools/manual_screenshots.sh [BUILD_DIR] [OUT_DIR]
# Defaults: build, resources/manual/images. Display :97 unless ORV_SHOT_DISPLAY
# names another. Needs Xvfb, openbox, xdotool and ImageMagick (import, convert); optipng
# makes the files smaller when it is there.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
out=${2:-$here/resources/manual/images}
display=${ORV_SHOT_DISPLAY:-:97}
for tool in Xvfb openbox xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "manual_screenshots: $tool is missing" >&2; exit 1; }
done
[ -x "$build/bin/orvedit" ] || { echo "manual_screenshots: $build/bin/orvedit is missing (build first)" >&2; exit 1; }
mkdir -p "$out"

scratch=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# The window of the running editor (its caption starts with the program's name).
find_window() {
  local w
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --name "Kelvra ORV-Editor" 2>/dev/null | tail -1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  echo "manual_screenshots: the editor's window did not appear" >&2
  return 1
}

# One picture of window $1 into $2 (its frame included).
shoot() {
  sleep 0.8
  import -window "$1" -frame "$out/$2" 2>/dev/null || import -window "$1" "$out/$2"
  # A window needs few colours: a 64-colour palette keeps the files small.
  convert "$out/$2" -dither None -colors 64 "PNG8:$out/$2"
  if command -v optipng >/dev/null; then optipng -quiet -o2 "$out/$2"; fi
  echo "$out/$2"
}

# shots LANG: the three pages in the language LANG (DE or EN).
shots() {
  local lang=$1 suffix
  suffix=$(tr '[:upper:]' '[:lower:]' <<<"$lang")
  local prog=$scratch/prog-$suffix home=$scratch/home-$suffix
  cp -a "$build/bin/." "$prog"
  rm -rf "$prog/project" "$prog/tmp" "$prog/fonts" "$prog"/*.ini
  mkdir -p "$home"
  printf '[Settings]\r\nLanguage=%s\r\n' "$lang" >"$prog/orvedit.ini"
  # A demo project: six floors on the LCD display.
  HOME=$home QT_QPA_PLATFORM=offscreen "$prog/orvedit-cli" new --model lcd240 --floors 6 \
    -o "$scratch/demo-$suffix.orv" >/dev/null
  HOME=$home XDG_RUNTIME_DIR=$scratch "$prog/orvedit" "$scratch/demo-$suffix.orv" >/dev/null 2>&1 &
  local editor=$!
  pids+=("$editor")
  sleep 3 # the splash picture stays for two seconds
  local w
  w=$(find_window)
  xdotool windowsize --sync "$w" 835 817 2>/dev/null || true
  xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus "$w"
  sleep 1
  # A floor row chosen, so that the preview shows its text.
  xdotool mousemove --window "$w" 328 235 click 1
  shoot "$w" "floortexts_$suffix.png"
  # The pages follow one another: Ctrl+Tab inside the page control.
  xdotool mousemove --window "$w" 400 300 click 1
  xdotool key --window "$w" ctrl+Tab
  shoot "$w" "extended_$suffix.png"
  xdotool key --window "$w" ctrl+Tab
  shoot "$w" "simulation_$suffix.png"
  kill "$editor" 2>/dev/null || true
  wait "$editor" 2>/dev/null || true
}

shots DE
shots EN
