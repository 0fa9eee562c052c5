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
printf '\r\n[Options]\r\nLongitude=14.42\r\nLatitude=-50.08\r\nTimeZone=-1\r\nYear=2011\r\nMonth=6\r\nDay=21\r\n' \
  > "$home/config/Morvex/Daylark/Daylark.ini"
XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
  xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    "$1" & pid=$!
    sleep "${DAYLARK_SHOT_DELAY:-5}"
    import -window root "$2"
    kill "$pid"; wait "$pid" || true' _ "$program" "$out"
echo "Saved $out"
