#!/usr/bin/env bash
# Builds the programs whose tests start threads with ThreadSanitizer into build-tsan/ and
# runs those tests: the map picture decoded on a worker while settings are read, the banded
# picture resizing, the single-instance hand-over, the font worker and the map worker of the
# whole program, the desktop opener and the file manager's properties call. Exits non-zero
# when a test fails or the sanitizer reports a race.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/configure.sh build-tsan -DDAYLARK_SANITIZE_THREAD=ON -DDAYLARK_BUILD_BENCH=OFF
cmake --build build-tsan -j "$(nproc)" --target graphics_tests files_tests tst_API \
  tst_Documents tst_Daylark daylark

# Qt's own libraries are not instrumented; what they do inside is left to them, and the
# sanitizer stops the test with an error at the first report in our code. The program's
# scenarios start child programs (the single-instance hand-over, the end on a signal); the
# toolkit's launcher may start a thread in the forked child before it runs the new program,
# which is no race of ours, so such a child is not stopped.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 die_after_fork=0 suppressions=$PWD/tools/tsan.supp ${TSAN_OPTIONS:-}"
ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" --timeout 600 -R \
  'PictureFiles\.Picture|Patterns\.Resize|SingleInstance|MultiIns|controls\.tst_API|documents\.tst_Documents|shell\.tst_Daylark'
