#!/usr/bin/env bash
# Runs every fuzz target for SECONDS over its corpus: the seeds that make_corpus.sh
# builds with tailpack and what earlier runs found (FUZZ_BUILD/corpus, kept between runs).
# A crash leaves its input in FUZZ_BUILD/artifacts and fails the run.
# Usage: fuzz/run.sh BUILD_DIR FUZZ_BUILD_DIR SECONDS [TARGET...]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: fuzz/run.sh BUILD_DIR FUZZ_BUILD_DIR SECONDS [TARGET...]}
fuzz_build=$(cd "${2:?}" && pwd)
seconds=${3:?}
shift 3
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(member_library catalogue parse_number driver interactive extractor dos_extractor)

# Seeds of this run only, so that runs of different targets may go on side by side.
seeds=$(mktemp -d "$fuzz_build/seeds.XXXXXX")
trap 'rm -rf "$seeds"' EXIT
"$root/fuzz/make_corpus.sh" "$build" "$seeds" >/dev/null
mkdir -p "$fuzz_build/artifacts"

status=0
for target in "${targets[@]}"; do
  corpus=$fuzz_build/corpus/$target
  mkdir -p "$corpus"
  echo "== ${target}_fuzz for ${seconds}s"
  if ! ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "$fuzz_build/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$fuzz_build/artifacts/${target}-" "$corpus" "$seeds/$target" \
      2> "$fuzz_build/$target.log"; then
    status=1
    tail -40 "$fuzz_build/$target.log"
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units' "$fuzz_build/$target.log" || true
done
exit $status
