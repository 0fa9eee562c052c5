#!/usr/bin/env bash
# Sets everything up, builds Daylark and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
exec build/src/shell/daylark "$@"
