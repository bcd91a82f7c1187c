#!/usr/bin/env bash
# Runs every fuzz target for SECONDS over its corpus: the seeds that make_corpus.sh
# builds with tailpack and the corpus kept in the repository (fuzz/corpus/TARGET), which
# what the run finds is then merged back into, minimised, so that later runs start there.
# A crash leaves its input in FUZZ_BUILD/artifacts and fails the run.
# Usage: fuzz/run.sh BUILD_DIR FUZZ_BUILD_DIR SECONDS [TARGET...]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: fuzz/run.sh BUILD_DIR FUZZ_BUILD_DIR SECONDS [TARGET...]}
fuzz_build=$(cd "${2:?}" && pwd)
seconds=${3:?}
shift 3
targets=("$@")
[ ${#targets[@]} -gt 0 ] ||
  targets=(member_library catalogue parse_number driver interactive extractor dos_extractor verify_agreement
    archive_agreement reblock)

# Seeds and findings of this run only, so that runs of different targets may go on side by side.
work=$(mktemp -d "$fuzz_build/run.XXXXXX")
trap 'rm -rf "$work"' EXIT
seeds=$work/seeds
"$root/fuzz/make_corpus.sh" "$build" "$seeds" >/dev/null
mkdir -p "$fuzz_build/artifacts"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

status=0
for target in "${targets[@]}"; do
  fuzzer=$fuzz_build/${target}_fuzz
  kept=$root/fuzz/corpus/$target
  found=$work/found/$target
  mkdir -p "$kept" "$found"
  echo "== ${target}_fuzz for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$fuzz_build/artifacts/${target}-" "$found" "$kept" "$seeds/$target" \
      2> "$fuzz_build/$target.log"; then
    status=1
    tail -40 "$fuzz_build/$target.log"
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units' "$fuzz_build/$target.log" || true

  # The kept corpus and the findings, minimised: only inputs that add coverage beyond the
  # seeds (which every run builds afresh) and beyond each other.
  merged=$work/merged/$target
  mkdir -p "$merged"
  cp "$seeds/$target"/* "$merged/"
  if "$fuzzer" -merge=1 "$merged" "$kept" "$found" 2> "$fuzz_build/$target.merge.log"; then
    for seed in "$seeds/$target"/*; do rm -f "$merged/$(basename "$seed")"; done
    rm -rf "$kept"
    mv "$merged" "$kept"
    echo "   corpus: $(find "$kept" -type f | wc -l) inputs, $(du -sk "$kept" | cut -f1) KiB in fuzz/corpus/$target"
  else
    status=1
    tail -20 "$fuzz_build/$target.merge.log"
  fi
done
exit $status
