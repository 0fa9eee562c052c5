#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs the expression fuzzer for
# about 30 seconds (FUZZ_SECONDS) from the seed corpus, then each file reader's fuzzer (CSV,
# binary place file, configuration, BMP, PPM, TGA and pictures by extension) for about 10
# seconds (FUZZ_FILE_SECONDS) from its own, and the command-line tool's options and batch
# fuzzers for as long.
# Exits non-zero when a fuzzer finds a crash, a leak, a hang or undefined behaviour; the input
# is left in the reported directory.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
file_seconds="${FUZZ_FILE_SECONDS:-10}"

CXX=clang++ cmake -S . -B build-fuzz -DDAYLARK_FUZZ=ON -DDAYLARK_BUILD_TESTS=OFF \
  -DDAYLARK_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_expr fuzz_csv fuzz_dlp fuzz_dlp_csv fuzz_ini \
  fuzz_bmp fuzz_ppm fuzz_tga fuzz_picture fuzz_cli_options fuzz_batch

# New inputs go to a scratch corpus, so that the seeds in the repository stay as they are.
run() {
  local target="$1" corpus="$2" time="$3" work
  work="$(mktemp -d "${TMPDIR:-/tmp}/daylark-fuzz.XXXXXX")"
  mkdir -p "$work/corpus" "$work/findings"
  cp "tests/fuzz/corpus/$corpus"/* "$work/corpus/"
  if ! "build-fuzz/tests/fuzz/$target" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/findings/" "$work/corpus" 2>"$work/fuzz.log"; then
    tail -n 40 "$work/fuzz.log" >&2
    echo "fuzz-smoke: $target found a problem; the input is in $work/findings" >&2
    exit 1
  fi
  echo "$target: $(tail -n 1 "$work/fuzz.log")"
  rm -rf "$work"
}

run fuzz_expr expr "$seconds"
run fuzz_csv csv "$file_seconds"
run fuzz_dlp dlp "$file_seconds"
run fuzz_dlp_csv dlp "$file_seconds"
run fuzz_ini ini "$file_seconds"
run fuzz_bmp bmp "$file_seconds"
run fuzz_ppm ppm "$file_seconds"
run fuzz_tga tga "$file_seconds"
run fuzz_picture picture "$file_seconds"
run fuzz_cli_options cli_options "$file_seconds"
run fuzz_batch batch "$file_seconds"
