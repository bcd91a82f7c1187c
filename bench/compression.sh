#!/usr/bin/env bash
# The product archive's size and packing time against the ZIP tools distributors know:
# tailpack build --target dos with --compression best and fast, Info-ZIP's `zip -9 -r` and
# 7-Zip's `7z a -tzip -mx=9`, on the same files in one run. Sizes are of the ZIP archive
# alone (for tailpack: the product's extractor less SFXSTUB.EXE and the 16-byte trailer),
# as ratios to 7-Zip's; times are wall seconds (tailpack's include its checks of the
# finished installer), as ratios to zip -9's, each the fastest of REPEATS runs (default 3;
# the mixed set runs once). The goal for best: both ratios at most 1.00. A busy machine
# slows the tools unevenly: tailpack works on every core, the others on one.
#
# Sets: the demo's three products; a mixed set of about 150 MB (60 programs of /usr/bin and
# 200 text documents of /usr/share/doc, the first by name of each size range, so the same
# machine gives the same set); 300 small files of 1 to 50 KB cut from both.
# Usage: bench/compression.sh BUILD_DIR   (needs BUILD_DIR/tailpack, BUILD_DIR/dos/*.EXE,
# zip, 7z, bc)
set -euo pipefail

build=$(cd "${1:?usage: bench/compression.sh BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
tailpack=$build/tailpack
stub=$build/dos/SFXSTUB.EXE
for file in "$tailpack" "$stub" "$build/dos/INSTALL.EXE"; do
  [ -e "$file" ] || { echo "compression: $file is missing; run make build and make dos" >&2; exit 1; }
done
for tool in zip 7z bc; do
  command -v "$tool" >/dev/null || { echo "compression: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'title_screen = "%s"\n' "$root/demo/title.txt" > "$work/top.toml"

# The mixed set: programs and documents, renamed to DOS names.
mkdir -p "$work/mixed/BIN" "$work/mixed/DOC"
copy_numbered() {  # pattern of the copies' names; reads the originals' names
  local n=0 file
  while IFS= read -r file; do
    n=$((n + 1))
    cp "$file" "$(printf "$1" "$n")"
  done
}
find /usr/bin -maxdepth 1 -type f -size +300k -size -12M | LC_ALL=C sort | head -60 |
  copy_numbered "$work/mixed/BIN/P%03d.BIN"
find /usr/share/doc -type f ! -name '*.gz' -size +20k | LC_ALL=C sort | head -200 |
  copy_numbered "$work/mixed/DOC/D%03d.TXT"

# The small set: 300 files of 1 to 50 KB in six folders, each the start of a program or
# a document of the mixed set.
sources=("$work"/mixed/BIN/* "$work"/mixed/DOC/*)
for i in $(seq 0 299); do
  folder=$work/small/F$((i / 50))
  mkdir -p "$folder"
  source=${sources[$((i * 7 % ${#sources[@]}))]}
  head -c $((1024 + i * 7919 % (49 * 1024))) "$source" > "$folder/$(printf 'S%03d.%s' "$i" "${source##*.}")"
done

now() { date +%s.%N; }

# The least of the numbers.
least() { printf '%s\n' "$@" | sort -g | head -1; }

# Seconds and archive bytes of tailpack building an MS-DOS installer of the folders.
tailpack_build() {  # compression, folders...
  local compression=$1 start end manifest=$work/build.toml members bytes=0 n=0
  shift
  cp "$work/top.toml" "$manifest"
  for folder in "$@"; do
    n=$((n + 1))
    printf '[[product]]\nbase = "P%d"\ntitle = "P%d"\nfiles = "%s"\n' "$n" "$n" "$folder" >> "$manifest"
  done
  local times=()
  for _ in $(seq "$runs"); do
    start=$(now)
    "$tailpack" build "$manifest" --target dos --compression "$compression" -o "$work/INSTALL.EXE" -q
    end=$(now)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  # Each product's pieces make its extractor: the stub, the archive and the trailer.
  members=$("$tailpack" list "$work/INSTALL.EXE" | awk '$2 ~ /\.[XZ]0[1-9]$/ {s += $3} END {print s}')
  bytes=$((members - n * ($(stat -c %s "$stub") + 16)))
  echo "$(least "${times[@]}") $bytes"
}

# Seconds and archive bytes of a ZIP tool packing each folder into an archive of its own.
zip_tool() {  # command ..., then -- and the folders
  local command=() seconds=0 bytes=0 start end
  while [ "$1" != -- ]; do command+=("$1"); shift; done
  shift
  for folder in "$@"; do
    local times=()
    for _ in $(seq "$runs"); do
      rm -f "$work/out.zip"
      start=$(now)
      (cd "$folder" && "${command[@]}" "$work/out.zip" . >/dev/null)
      end=$(now)
      times+=("$(echo "$end - $start" | bc -l)")
    done
    seconds=$(echo "$seconds + $(least "${times[@]}")" | bc -l)
    bytes=$((bytes + $(stat -c %s "$work/out.zip")))
  done
  echo "$seconds $bytes"
}

report() {  # runs, title, folders...
  runs=$1
  local title=$2 files bytes
  shift 2
  files=$(find "$@" -type f | wc -l)
  bytes=$(find "$@" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
  local best fast info seven
  best=$(tailpack_build best "$@")
  fast=$(tailpack_build fast "$@")
  info=$(zip_tool zip -q -9 -r -- "$@")
  seven=$(zip_tool 7z a -tzip -mx=9 -bd -- "$@")
  local seven_bytes=${seven#* } zip_seconds=${info% *}
  printf '\n%s: %d files, %d bytes\n' "$title" "$files" "$bytes"
  printf '  %-24s %12s  %8s  %8s  %9s\n' tool "archive" "/ 7-Zip" seconds "/ zip -9"
  for row in "tailpack best:$best" "tailpack fast:$fast" "zip -9 -r:$info" "7z a -tzip -mx=9:$seven"; do
    local name=${row%%:*} figures=${row#*:}
    local seconds=${figures% *} size=${figures#* }
    printf '  %-24s %12d  %8.4f  %8.2f  %9.2f\n' "$name" "$size" "$(echo "$size / $seven_bytes" | bc -l)" \
      "$seconds" "$(echo "$seconds / $zip_seconds" | bc -l)"
  done
}

echo "tailpack $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?'), $(nproc) cores"
repeats=${REPEATS:-3}
report "$repeats" "demo products" "$root"/demo/products/*/files
report "$repeats" "300 small files" "$work/small"
report 1 "mixed programs and documents" "$work/mixed"
