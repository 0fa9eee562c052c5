#!/usr/bin/env bash
# Sets everything up, builds Daylark and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
# Until the windows exist the program is its command-line tool: today's sun at Prague.
exec build/src/cli/daylark-cli sun --lon 14.42 --lat 50.08 "$@"
