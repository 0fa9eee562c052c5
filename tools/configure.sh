#!/usr/bin/env bash
# Configures one build folder: tools/configure.sh FOLDER [CMAKE OPTION...]. Every build of the
# project is optimised with debug information and goes through ccache when the machine has it,
# so the several builds of a CI run share what they compile alike.
set -euo pipefail
cd "$(dirname "$0")/.."
folder="$1"
shift
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
