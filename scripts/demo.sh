#!/usr/bin/env bash
# Builds the demo installer from demo/ and starts it in this terminal.
# Usage: scripts/demo.sh BUILD_DIR   (needs BUILD_DIR/INSTALL and BUILD_DIR/tailpack)
#
# BUILD_DIR/demo/INSTALL is the installer, BUILD_DIR/demo/work holds the members packed
# into it, and BUILD_DIR/demo/drive_c is drive C:, where the products get installed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: scripts/demo.sh BUILD_DIR}" && pwd)
tailpack=$build/tailpack
stub=$build/INSTALL
out=$build/demo
work=$out/work

for program in "$tailpack" "$stub"; do
  [ -x "$program" ] || { echo "demo: $program is missing; build first (make build)" >&2; exit 1; }
done

# Products: base name and number of archive pieces.
products=(
  "STARFALL 1"
  "LEDGER 3"
  "PAINTBOX 1"
)

# The product's extractor: for now a shell script that writes the product's files into
# the current directory (the installer runs it there as sfx.exe with "-o") and ends
# with 0. Replace this function to ship a real self-extracting archive instead.
make_extractor() {  # FILES_DIRECTORY OUTPUT
  {
    echo '#!/bin/sh'
    echo '# Demo extractor: writes the files below into the current directory.'
    for file in "$1"/*; do
      local name
      name=$(basename "$file")
      printf "cat > '%s' <<'TAILPACK_END'\n" "$name"
      cat "$file"
      echo 'TAILPACK_END'
      if [ -x "$file" ]; then printf "chmod +x '%s'\n" "$name"; fi
    done
    echo 'exit 0'
  } > "$2"
}

# Cuts the extractor into COUNT pieces named BASE.X01, BASE.X02, ... and BASE.Z0n for
# the last one; the installer joins them again in this order. Prints the member list.
make_pieces() {  # EXTRACTOR BASE COUNT
  local extractor=$1 base=$2 count=$3 number
  split --number="$count" --numeric-suffixes=1 --suffix-length=1 "$extractor" "$work/$base.piece"
  for ((number = 1; number <= count; number++)); do
    local name=$base.X0$number
    if [ "$number" -eq "$count" ]; then name=$base.Z0$number; fi
    mv "$work/$base.piece$number" "$work/$name"
    echo "$name=$work/$name"
  done
}

rm -rf "$out"
mkdir -p "$work" "$out/drive_c"

"$tailpack" screen "$root/demo/title.txt" -o "$work/INSTALL.BIN"
"$tailpack" screen "$root/demo/notice.txt" -o "$work/INSTALL.MSG"
members=("INSTALL.BIN=$work/INSTALL.BIN" "INSTALL.MSG=$work/INSTALL.MSG")

for product in "${products[@]}"; do
  read -r base pieces <<<"$product"
  source=$root/demo/products/$base
  # The info member's lines end with CR LF.
  sed 's/$/\r/' "$source/info.txt" > "$work/$base.X00"
  members+=("$base.X00=$work/$base.X00")
  make_extractor "$source/files" "$work/$base.SFX"
  mapfile -t -O "${#members[@]}" members < <(make_pieces "$work/$base.SFX" "$base" "$pieces")
done

"$tailpack" pack -s "$stub" -o "$out/INSTALL" "${members[@]}"
"$tailpack" list "$out/INSTALL"

# A: is the installer's own directory, C: the directory it is started from.
cd "$out/drive_c"
TAILPACK_DRIVE_A=../ exec ../INSTALL
