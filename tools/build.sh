#!/usr/bin/env bash
# Configures and builds Daylark into build/ (tests and benchmarks included).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/configure.sh build
cmake --build build -j "$(nproc)"
