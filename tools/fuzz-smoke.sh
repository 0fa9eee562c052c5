#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each briefly from its seed
# corpus: the expression fuzzer for about 30 seconds (FUZZ_SECONDS), every other one for about
# 10 seconds (FUZZ_FILE_SECONDS).
# Exits non-zero when a fuzzer finds a crash, a leak, a hang or undefined behaviour; the input
# is left in the reported directory.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
file_seconds="${FUZZ_FILE_SECONDS:-10}"

# Each fuzzer with the folder of its seed corpus in tests/fuzz/corpus, one a line.
fuzzers=(
  fuzz_expr:expr
  fuzz_csv:csv
  fuzz_dlp:dlp
  fuzz_dlp_csv:dlp
  fuzz_ini:ini
  fuzz_instance:instance
  fuzz_wave:wave
  fuzz_bmp:bmp
  fuzz_ppm:ppm
  fuzz_tga:tga
  fuzz_picture:picture
  fuzz_save_resize:save_resize
  fuzz_cli_options:cli_options
  fuzz_batch:batch
)

CXX=clang++ cmake -S . -B build-fuzz -DDAYLARK_FUZZ=ON -DDAYLARK_BUILD_TESTS=OFF \
  -DDAYLARK_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${fuzzers[@]%%:*}"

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

for entry in "${fuzzers[@]}"; do
  target="${entry%%:*}"
  time="$file_seconds"
  [ "$target" = fuzz_expr ] && time="$seconds"
  run "$target" "${entry#*:}" "$time"
done
