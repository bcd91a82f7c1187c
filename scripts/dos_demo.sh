#!/usr/bin/env bash
# Builds the demo installer for MS-DOS from demo/ and starts it in DOSBox, in a window.
# Usage: scripts/dos_demo.sh [--out DIR] [--keys FILE] BUILD_DIR
#   (needs BUILD_DIR/tailpack and BUILD_DIR/dos/INSTALL.EXE and SFXSTUB.EXE: make build dos)
#
# DIR (default BUILD_DIR/dos-demo) gets A/INSTALL.EXE, mounted as drive A:, an empty C,
# mounted as drive C: where the products get installed, and work, the members packed into
# the installer. Each product's folder becomes a DOS self-extracting archive
# (tailpack sfx --dos), split into the product's pieces by tailpack product.
#
# --keys FILE runs DOSBox without window and sound instead, for checks that nobody
# watches: KEYFEED.EXE types the keys in FILE (two bytes each, character and scan code),
# the screen before every key and at every program end is appended to DIR/D/SCREENS.BIN,
# and DOSBox ends with the installer.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=
keys=
while [ $# -gt 1 ]; do
  case $1 in
    --out) out=$2; shift 2 ;;
    --keys) keys=$(realpath "$2"); shift 2 ;;
    *) break ;;
  esac
done
build=$(cd "${1:?usage: scripts/dos_demo.sh [--out DIR] [--keys FILE] BUILD_DIR}" && pwd)
out=$(realpath -m "${out:-$build/dos-demo}")
tailpack=$build/tailpack
dos=$build/dos

for program in "$tailpack" "$dos/INSTALL.EXE" "$dos/SFXSTUB.EXE"; do
  [ -f "$program" ] || { echo "dos_demo: $program is missing; build first (make build dos)" >&2; exit 1; }
done
command -v dosbox >/dev/null || { echo "dos_demo: dosbox is not installed (Debian package dosbox)" >&2; exit 1; }

# Products: base name and number of archive pieces, as in the host demo.
products=(
  "STARFALL 1"
  "LEDGER 3"
  "PAINTBOX 1"
)

# A product's files for DOS: its folder, with the programs of demo/dos/BASE (assembler
# sources NAME.s) assembled into NAME.EXE in place of the host demo's shell scripts.
dos_files() {  # BASE OUTPUT_DIRECTORY
  cp -r "$root/demo/products/$1/files" "$2"
  local source name
  for source in "$root/demo/dos/$1"/*.s; do
    [ -e "$source" ] || continue
    name=$(basename "$source" .s)
    as --32 -o "$work/$name.o" "$source"
    ld -m elf_i386 -Ttext=0x100 -e start --oformat binary -o "$2/$name.EXE" "$work/$name.o"
  done
}

# The info member from the product's info.txt (lines 2 to 7) and the extractor split into
# COUNT pieces, in the members directory.
make_product() {  # BASE COUNT
  local base=$1 count=$2 info extractor=$work/$1.SFX size
  mapfile -t info < <(tr -d '\r' <"$root/demo/products/$base/info.txt")
  size=$(stat -c %s "$extractor")
  local arguments=(--base "$base" --extractor "$extractor" --out-dir "$work/members"
    --title "${info[1]}" --version "${info[2]}" --bytes "${info[3]}"
    --piece-size $(((size + count - 1) / count)))
  if [ -n "${info[4]}" ]; then arguments+=(--directory "${info[4]}"); fi
  if [ -n "${info[5]}" ]; then arguments+=(--run "${info[5]}"); fi
  if [ -n "${info[6]}" ]; then arguments+=(--document "${info[6]}"); fi
  "$tailpack" product "${arguments[@]}" >/dev/null
}

rm -rf "$out"
work=$out/work
mkdir -p "$work/members" "$out/A" "$out/C"

"$tailpack" screen "$root/demo/title.txt" -o "$work/INSTALL.BIN"
# The notice names the host demo's drive C:; here it is another directory (same width).
sed 's|directory it was started from, build/demo/drive_c\. Install onto drive C:    |directory build/dos-demo/C, mounted by DOSBox. Install onto drive C:        |' \
  "$root/demo/notice.txt" >"$work/notice.txt"
"$tailpack" screen "$work/notice.txt" -o "$work/INSTALL.MSG"
members=("INSTALL.BIN=$work/INSTALL.BIN" "INSTALL.MSG=$work/INSTALL.MSG")

for product in "${products[@]}"; do
  read -r base pieces <<<"$product"
  dos_files "$base" "$work/$base.files"
  "$tailpack" sfx --dos -o "$work/$base.SFX" "$work/$base.files" >/dev/null
  make_product "$base" "$pieces"
  # Named by their file names; the pieces in order, the last one (Z0n) after the others.
  members+=("$work/members/$base".X0? "$work/members/$base".Z0?)
done

"$tailpack" pack -s "$dos/INSTALL.EXE" -o "$out/A/INSTALL.EXE" "${members[@]}"
"$tailpack" list "$out/A/INSTALL.EXE"

# The installer's disk is a floppy in drive A:, the hard disk C: is empty.
mounts=(-c "mount a \"$out/A\" -t floppy" -c "mount c \"$out/C\"")
if [ -z "$keys" ]; then
  printf '[sdl]\noutput=surface\n[dosbox]\nmemsize=16\n' >"$out/dosbox.conf"
  echo "Starting DOSBox: A: is $out/A, C: is $out/C; type exit to leave DOSBox."
  cd "$out"
  exec dosbox -conf dosbox.conf "${mounts[@]}" -c "a:" -c "INSTALL.EXE"
fi

# Headless: KEYFEED and its files on a drive D: of their own, so that C: holds only what
# the installer wrote.
mkdir -p "$out/D"
cp "$dos/KEYFEED.EXE" "$out/D/"
cp "$keys" "$out/D/KEYS.BIN"
printf '[sdl]\noutput=surface\n[dosbox]\nmemsize=16\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n' >"$out/dosbox.conf"
cd "$out"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 dosbox -conf dosbox.conf "${mounts[@]}" \
  -c "mount d \"$out/D\"" -c "d:\\KEYFEED.EXE d:\\KEYS.BIN d:\\SCREENS.BIN" -c "a:" -c "INSTALL.EXE" -c exit \
  >dosbox.log 2>&1
