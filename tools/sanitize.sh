#!/usr/bin/env bash
# Builds Daylark with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and
# runs the whole test suite there. A memory error, a leak or undefined behaviour stops the
# test that met it, so the suite fails; the report is in the test's output. The benchmarks
# are left out of this build; it prints how long the stage took.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
tools/configure.sh build-asan -DDAYLARK_SANITIZE=ON -DDAYLARK_BUILD_BENCH=OFF
cmake --build build-asan -j "$(nproc)"
built=$SECONDS
# Tests of the picture limit ask for more memory than the sanitizer hands out: the allocation
# must fail and report, as it does in the plain build, not stop the test.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1"
ctest --test-dir build-asan --output-on-failure -j "$(nproc)" --timeout 900
echo "sanitize: built in $((built - start)) s, tested in $((SECONDS - built)) s"
