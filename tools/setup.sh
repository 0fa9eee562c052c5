#!/usr/bin/env bash
# Installs every Debian package Daylark needs to build, test and run. Safe to run again:
# packages already present are not touched.
set -euo pipefail

packages=(
  build-essential g++ cmake pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libnova-dev libmuparser-dev
  clang libclang-rt-14-dev
  qt6-base-dev
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libgif-dev libtiff-dev
  libpulse-dev
  libcurl4-openssl-dev
  xvfb xauth fontconfig fonts-dejavu-core imagemagick
  scdoc dpkg-dev fakeroot file appstream desktop-file-utils lintian librsvg2-bin
  bash-completion python3
  xdg-utils shared-mime-info libfile-mimeinfo-perl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
