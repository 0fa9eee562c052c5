#!/usr/bin/env bash
# Makes the map pictures of data/Maps again: "Basic.jpg", drawn from the Natural Earth
# country outlines of the npm package world-atlas (public domain), and "Relief.jpg", NASA's
# Blue Marble from Debian's xplanet-images. Both are 2048 x 1024, equirectangular, with the
# left edge at longitude -185. Pictures are converted and scaled with the program's own code
# (daylark-cli picture), so the build must have made daylark-cli first (tools/build.sh).
#
#   tools/make_maps.sh [BUILD_FOLDER]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cli="$build/src/cli/daylark-cli"
[ -x "$cli" ] || { echo "make_maps: $cli not found; build first" >&2; exit 1; }

earth=/usr/share/xplanet/images/earth.jpg
if [ ! -f "$earth" ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y -qq xplanet-images
fi

# The npm packages go to a scratch folder, never into the repository.
work="$(mktemp -d "${TMPDIR:-/tmp}/daylark-maps.XXXXXX")"
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm install --silent --no-audit --no-fund world-atlas@2.0.2 topojson-client@3.1.0 >/dev/null)

"$cli" picture "$earth" "$work/earth.ppm"
node tools/render_maps.js "$work" "$work/earth.ppm" "$work"
mkdir -p data/Maps
"$cli" picture "$work/basic.ppm" data/Maps/Basic.jpg --size 2048x1024 --quality 90
"$cli" picture "$work/relief.ppm" data/Maps/Relief.jpg --size 2048x1024 --quality 90
echo "make_maps: data/Maps/Basic.jpg and data/Maps/Relief.jpg written"
