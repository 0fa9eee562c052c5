#!/usr/bin/env bash
# Starts Daylark on a virtual screen with all four windows, waits for it to draw, and saves
# a screenshot of the whole screen.
#   tools/screenshot.sh [shot.png] [build folder]
# The program runs with a configuration folder of its own, so nothing of the user's settings
# is read or changed; it starts on Prague (latitude south-positive) on 21 June 2011.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-shot.png}")"
build="${2:-build}"
program="$build/src/shell/daylark"
[ -x "$program" ] || { echo "No program at $program; build first (tools/build.sh)." >&2; exit 1; }
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
mkdir -p "$home/config/Morvex/Daylark"
# A later run in English: the sample list is reopened, so the stored place applies. The
# windows are placed side by side where the guide's pictures expect them. The map (2048
# pixels wide at zoom 1) is scrolled so that Prague's cross lies in the window.
printf '%s\r\n' '' '[Statistics]' 'RunCount=1' '[Opened Files]' '0=Places/World.csv' 'Index=0' \
  'Count=1' '[Options]' 'Language=English' 'Longitude=14.42' 'Latitude=-50.08' 'TimeZone=-1' \
  'Year=2011' 'Month=6' 'Day=21' '[fMain]' 'Left=40' 'Top=40' '[fResults]' 'Left=500' \
  'Top=40' '[fDate]' 'Left=1040' 'Top=40' '[fMap]' 'Left=40' 'Top=420' 'Width=1200' \
  'Height=580' '[fMap.Image]' 'OffsetX=540' \
  > "$home/config/Morvex/Daylark/Daylark.ini"
XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
  xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    "$1" & pid=$!
    sleep "${DAYLARK_SHOT_DELAY:-5}"
    import -window root "$2"
    kill "$pid"; wait "$pid" || true' _ "$program" "$out"
echo "Saved $out"
