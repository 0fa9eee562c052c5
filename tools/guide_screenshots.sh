#!/usr/bin/env bash
# Makes the pictures of the user guide (docs/images) from one screenshot of the program:
# the whole screen and each of the four windows cut out of it.
#   tools/guide_screenshots.sh [build folder]
# The windows' places are the ones tools/screenshot.sh gives them; each cut reaches from a
# window's top left corner to the next window or the screen's edge, and the black screen
# around the window is trimmed away.
set -euo pipefail
cd "$(dirname "$0")/.."
out=docs/images
mkdir -p "$out"
shot="$(mktemp --suffix=.png)"
trap 'rm -f "$shot"' EXIT
tools/screenshot.sh "$shot" "${1:-build}"
cut() { # name, width x height + left + top
  convert "$shot" -crop "$2" +repage -bordercolor black -border 1 -trim +repage \
    -strip "$out/$1.png"
  echo "Saved $out/$1.png"
}
convert "$shot" -strip "$out/screen.png"
cut main 460x380+40+40
cut results 540x380+500+40
cut date 560x380+1040+40
cut map 1560x580+40+420
