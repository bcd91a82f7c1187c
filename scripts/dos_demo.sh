#!/usr/bin/env bash
# Builds the demo installer for MS-DOS from demo/demo.toml and tries it with `tailpack try
# --dos`: in a DOSBox window, A: a scratch floppy with INSTALL.EXE, C: an empty scratch hard
# disk. Install a product, leave the installer, type the commands its success screen shows,
# and the product runs; the scratch disks stay for a look. Usage:
#   scripts/dos_demo.sh [--out DIR] [--keys FILE] BUILD_DIR
#   (needs BUILD_DIR/tailpack and BUILD_DIR/dos/INSTALL.EXE, SFXSTUB.EXE, STARFALL.EXE,
#   PAINTBOX.EXE and KEYFEED.EXE, which make dos-demo builds)
#
# DIR (default BUILD_DIR/dos-demo) gets INSTALL.EXE and work/demo, the copy of demo/ that `tailpack build
# --target dos` builds from: there every program that demo/dos has as source replaces the
# host demo's program of that name: PATH/NAME.s is assembled into PATH/NAME.EXE here, and
# PATH/NAME.cpp is the DOS build's NAME.EXE.
#
# --keys FILE runs DOSBox without window and sound instead, typing the keys in FILE (see
# tailpack try in tools/README.md).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=
keys=()
while [ $# -gt 1 ]; do
  case $1 in
    --out) out=$2; shift 2 ;;
    --keys) keys=(--keys "$(realpath "$2")"); shift 2 ;;
    *) break ;;
  esac
done
build=$(cd "${1:?usage: scripts/dos_demo.sh [--out DIR] [--keys FILE] BUILD_DIR}" && pwd)
out=$(realpath -m "${out:-$build/dos-demo}")
tailpack=$build/tailpack
dos=$build/dos

for program in "$tailpack" "$dos"/{INSTALL,SFXSTUB,STARFALL,PAINTBOX,KEYFEED}.EXE; do
  [ -f "$program" ] || { echo "dos_demo: $program is missing; make dos-demo builds it" >&2; exit 1; }
done

rm -rf "$out"
work=$out/work
mkdir -p "$work"
cp -r "$root/demo" "$work/demo"
rm -rf "$work/demo/dos"

# The DOS programs over the host demo's: flat images loaded at offset 100h from assembler,
# MZ programs from the DOS build.
(cd "$root/demo/dos" && find . -name '*.s' -o -name '*.cpp') | while read -r source; do
  program=$work/demo/${source%.*}.EXE
  case $source in
    *.s)
      as --32 -o "$work/program.o" "$root/demo/dos/$source"
      ld -m elf_i386 -Ttext=0x100 -e start --oformat binary -o "$program" "$work/program.o"
      rm -f "$work/program.o" ;;
    *.cpp) cp "$dos/$(basename "${source%.*}").EXE" "$program" ;;
  esac
done

# The notice names the host demo's drive C:; here it is the scratch folder of tailpack try.
sed -i 's|directory it was started from, build/demo/drive_c\. Install onto drive C:    |scratch folder that tailpack try made for it. Install onto drive C:         |' \
  "$work/demo/notice.txt"
# The DOS extractor is a fraction of the host one: smaller pieces keep Ledger Pro in three.
sed -i 's|^piece_size = "32K"$|piece_size = "5K"|' "$work/demo/demo.toml"

"$tailpack" build "$work/demo/demo.toml" --target dos -o "$out/INSTALL.EXE"
exec "$tailpack" try --dos --keep "${keys[@]}" "$out/INSTALL.EXE"
