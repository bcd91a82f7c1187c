#!/usr/bin/env bash
# The host installer joining a product's archive pieces, against cat joining the same
# pieces on the same disk, with the checksum check (the info member as tailpack writes it)
# and without it (the same pieces, an info member of nine lines), and the installer's peak
# memory for a small and a large product (it copies through one fixed buffer, so the peak
# must not grow with the product).
#
# Usage: bench/join.sh BUILD_DIR   (needs BUILD_DIR/INSTALL, tailpack, bench/bench_measure)
# BENCH_DIR picks the disk (default: BUILD_DIR). The 1 GiB run needs about 4 GiB there for
# a moment; everything is removed at the end.
set -euo pipefail

build=$(cd "${1:?usage: bench/join.sh BUILD_DIR}" && pwd)
measure=$build/bench/bench_measure
for program in "$build/INSTALL" "$build/tailpack" "$measure"; do
  [ -x "$program" ] || { echo "join: $program is missing; build first" >&2; exit 1; }
done
work=$(mktemp -d "${BENCH_DIR:-$build}/bench-join.XXXXXX")
trap 'rm -rf "$work"' EXIT

readonly pieces=4 repeats=${REPEATS:-5}
head -c 4000 /dev/zero > "$work/INSTALL.BIN"

# An installer holding one product of $1 bytes in $pieces pieces. The extractor is a
# script that ends before the filler behind it is read.
make_installer() {
  local size=$1 dir=$work/$1
  mkdir -p "$dir/parts" "$dir/drive"
  { printf '#!/bin/sh\nexit 0\n'; head -c "$((size - 17))" /dev/zero; } > "$dir/extractor"
  "$build/tailpack" product --base GAME --title Benchmark --extractor "$dir/extractor" \
    --piece-size "$(((size + pieces - 1) / pieces))" --out-dir "$dir/parts" >/dev/null
  rm "$dir/extractor"
  "$build/tailpack" pack -s "$build/INSTALL" -o "$dir/drive/INSTALL" "$work/INSTALL.BIN" \
    "$dir/parts/GAME.X00" "$dir"/parts/GAME.X0[1-9] "$dir"/parts/GAME.Z0[1-9] >/dev/null
  grep -q '^CRC32 ' "$dir/parts/GAME.X00" || { echo "join: the info member has no checksum line" >&2; exit 1; }
}

# The same product in an installer whose info member ends after nine lines: no check.
make_unchecked_installer() {
  local dir=$work/$1
  mkdir -p "$dir/unchecked/parts" "$dir/unchecked/drive"
  sed -n '1,9p' "$dir/parts/GAME.X00" > "$dir/unchecked/parts/GAME.X00"
  "$build/tailpack" pack -s "$build/INSTALL" -o "$dir/unchecked/drive/INSTALL" "$work/INSTALL.BIN" \
    "$dir/unchecked/parts/GAME.X00" "$dir"/parts/GAME.X0[1-9] "$dir"/parts/GAME.Z0[1-9] >/dev/null
}

# Runs the installer in test mode on the product of $1 bytes (in drive folder $2, default
# the checked one); prints "seconds peak_KiB".
run_installer() {
  local drive=${2:-$work/$1/drive} result
  rm -rf "$drive/GAME"
  sync
  result=$(cd "$drive" && TAILPACK_DRIVE_C=$PWD "$measure" ./INSTALL /T 1 C GAME 'C:\' </dev/null)
  [ "${result##* }" = 0 ] || { echo "join: the installer failed on the $1-byte product" >&2; exit 1; }
  [ "$(stat -c %s "$drive/GAME/sfx.exe")" = "$1" ] || { echo "join: sfx.exe has the wrong size" >&2; exit 1; }
  rm -rf "$drive/GAME"
  echo "${result% *}"
}

# cat joining the same pieces into one file beside them; prints seconds. cat copies in
# two ways: into a new file it asks the kernel to copy (copy_file_range), so the bytes
# never reach it; appending ($1 = append) it reads and writes through a buffer, as every
# program that looks at the bytes must.
run_cat() {
  local dir=$work/$2 result redirect='>'
  [ "$1" = append ] && redirect='>>'
  rm -f "$dir/joined"
  sync
  result=$("$measure" sh -c "cat \"\$@\" $redirect \"\$0\"" "$dir/joined" \
    "$dir"/parts/GAME.X0[1-9] "$dir"/parts/GAME.Z0[1-9])
  rm -f "$dir/joined"
  echo "${result%% *}"
}

best() { printf '%s\n' "$@" | sort -g | head -n 1; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

small=$((10 * 1024 * 1024)) large=$((1024 * 1024 * 1024))
make_installer "$small"
small_result=$(run_installer "$small")
small_peak=${small_result#* }

make_installer "$large"
make_unchecked_installer "$large"
installer_times=() unchecked_times=() cat_times=() append_times=() large_peak=0
for _ in $(seq "$repeats"); do  # alternating, so that none gains from another's cache
  cat_times+=("$(run_cat new "$large")")
  append_times+=("$(run_cat append "$large")")
  result=$(run_installer "$large")
  installer_times+=("${result% *}")
  peak=${result#* }
  ((peak > large_peak)) && large_peak=$peak
  result=$(run_installer "$large" "$work/$large/unchecked/drive")
  unchecked_times+=("${result% *}")
done

echo "Joining a 1 GiB product of $pieces pieces ($repeats runs each; best and median, seconds):"
line() {  # NAME TIMES...
  local name=$1
  shift
  printf '  %-36s %7.3f %7.3f\n' "$name" "$(best "$@")" "$(median "$@")"
}
line "installer /T, checked" "${installer_times[@]}"
line "installer /T, unchecked" "${unchecked_times[@]}"
line "cat, copied by the kernel" "${cat_times[@]}"
line "cat, through its buffer (appending)" "${append_times[@]}"
ratio() {  # NAME A... B...: best(A)/best(B) and median(A)/median(B), each list $repeats long
  local name=$1 a b
  shift
  a=("${@:1:repeats}") b=("${@:repeats+1}")
  awk -v n="$name" -v a1="$(best "${a[@]}")" -v b1="$(best "${b[@]}")" \
    -v a2="$(median "${a[@]}")" -v b2="$(median "${b[@]}")" \
    'BEGIN { printf "  %-36s %7.2f %7.2f\n", n, a1 / b1, a2 / b2 }'
}
ratio "checked / cat through its buffer" "${installer_times[@]}" "${append_times[@]}"
ratio "checked / cat copied by the kernel" "${installer_times[@]}" "${cat_times[@]}"
ratio "checked / unchecked" "${installer_times[@]}" "${unchecked_times[@]}"
echo "  (goal: checked at most 1.25 times cat)"
echo "Installer peak memory (max RSS):"
printf '  10 MiB product: %6d KiB\n' "$small_peak"
printf '  1 GiB product:  %6d KiB\n' "$large_peak"
# Allocator and page-table noise stays well below 1 MiB; a copy that held the product would not.
if ((large_peak - small_peak > 1024)); then
  echo "join: the installer's peak memory grows with the product" >&2
  exit 1
fi
