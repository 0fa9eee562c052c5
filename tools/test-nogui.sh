#!/usr/bin/env bash
# Builds the core, daylark-cli and their tests without Qt (DAYLARK_BUILD_GUI=OFF) into
# build-nogui/ and runs those tests, so that the core stays free of the toolkit.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/configure.sh build-nogui -DDAYLARK_BUILD_GUI=OFF -DDAYLARK_BUILD_BENCH=OFF
if grep -q '^Qt6_DIR:' build-nogui/CMakeCache.txt; then
  echo "test-nogui: the build without the GUI looked for Qt" >&2
  exit 1
fi
cmake --build build-nogui -j "$(nproc)"
ctest --test-dir build-nogui --output-on-failure -j "$(nproc)"
