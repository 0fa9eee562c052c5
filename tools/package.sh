#!/usr/bin/env bash
# Builds the Debian package from a build folder and proves that the installed tree works:
# lintian over the package; the package unpacked into a scratch root; there the installed
# daylark-cli finds its sample list and the installed program starts (offscreen, with a
# fresh settings folder) and closes; the desktop entry, the metadata, the file type and the
# manual pages pass their validators.
#   tools/package.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build}")"
[ -f "$build/CMakeCache.txt" ] || { echo "No build in $build; build first (tools/build.sh)." >&2; exit 1; }

cmake --build "$build" -j "$(nproc)" --target daylark daylark-cli daylark_package_texts
rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/package/daylark_*.deb)"
echo "== $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Depends

step() { echo "== $*"; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

step "lintian"
lintian --fail-on error --tag-display-limit 0 "$deb"

step "apt can install it (simulated)"
apt-get install --simulate -qq "$deb" | grep -q '^Conf daylark '

step "no maintainer scripts"
dpkg-deb --control "$deb" "$scratch/control"
extra="$(ls "$scratch/control" | grep -vx -e control -e md5sums || true)"
[ -z "$extra" ] || { echo "unexpected control files: $extra" >&2; exit 1; }

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"

step "installed daylark-cli"
"$usr/bin/daylark-cli" --version
"$usr/bin/daylark-cli" sun --place Prague --date 2011-06-21 --tz -2 | tee "$scratch/sun.txt"
grep -q '^Place *Prague$' "$scratch/sun.txt"

step "installed daylark, offscreen start and close"
"$usr/bin/daylark" --version
home="$scratch/home"
mkdir -p "$home/config" && mkdir -m 700 "$home/runtime"
XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
  QT_QPA_PLATFORM=offscreen \
  timeout 120 "$usr/bin/daylark" -Exit
# The installed program keeps its settings in the user's folder, not beside itself.
[ -f "$home/config/Morvex/Daylark/Daylark.ini" ]
[ ! -e "$usr/lib/daylark/Daylark.ini" ]
# The Help menu's "Local Homepage" opens the guide beside the program.
[ -f "$usr/lib/daylark/ReadMe/index.html" ] && [ -f "$usr/lib/daylark/ReadMe/daylark.png" ]

step "desktop-file-validate"
desktop-file-validate "$usr"/share/applications/*.desktop
step "appstreamcli validate --no-net"
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml

step "file type of place lists"
cp -r "$usr/share/mime" "$scratch/mime"
XDG_DATA_HOME="$scratch" update-mime-database "$scratch/mime"
grep -qx '50:application/x-daylark-places:\*\.dlp' "$scratch/mime/globs2"

step "icons"
for size in 16 22 24 32 48 64 128 256; do
  for icon in apps/daylark mimetypes/application-x-daylark-places; do
    file -b "$usr/share/icons/hicolor/${size}x$size/$icon.png" | grep -q "$size x $size"
  done
done
for icon in apps/daylark mimetypes/application-x-daylark-places; do
  rsvg-convert -w 64 -h 64 "$usr/share/icons/hicolor/scalable/$icon.svg" >/dev/null
done

step "manual pages"
for page in daylark daylark-cli; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || { echo "$warnings" >&2; exit 1; }
done

step "bash completion"
# What a Tab offers after the words given, with the installed completion loaded.
offers() {
  bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _daylark_cli daylark-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    echo "${COMPREPLY[*]}"' _ "$usr/share/bash-completion/completions/daylark-cli" daylark-cli "$@"
}
[ "$(offers s)" = "sun" ]
[ "$(offers places --sort l)" = "longitude latitude" ]
[ "$(offers help p)" = "places picture" ]
echo "Package $(basename "$deb") checked."
