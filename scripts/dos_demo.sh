#!/usr/bin/env bash
# Builds the demo installer for MS-DOS from demo/demo.toml and starts it in DOSBox, in a
# window. Usage: scripts/dos_demo.sh [--out DIR] [--keys FILE] BUILD_DIR
#   (needs BUILD_DIR/tailpack and BUILD_DIR/dos/INSTALL.EXE and SFXSTUB.EXE: make build dos)
#
# DIR (default BUILD_DIR/dos-demo) gets A/INSTALL.EXE, mounted as drive A:, an empty C,
# mounted as drive C: where the products get installed, and work/demo, the copy of demo/
# that `tailpack build --target dos` builds from: there every program that demo/dos has
# as assembler source (demo/dos/PATH/NAME.s) replaces the host demo's PATH/NAME.EXE.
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

rm -rf "$out"
work=$out/work
mkdir -p "$work" "$out/A" "$out/C"
cp -r "$root/demo" "$work/demo"
rm -rf "$work/demo/dos"

# The DOS programs, flat images loaded at offset 100h, over the host demo's scripts.
(cd "$root/demo/dos" && find . -name '*.s') | while read -r source; do
  program=$work/demo/${source%.s}.EXE
  as --32 -o "$work/program.o" "$root/demo/dos/$source"
  ld -m elf_i386 -Ttext=0x100 -e start --oformat binary -o "$program" "$work/program.o"
done
rm -f "$work/program.o"

# The notice names the host demo's drive C:; here it is another directory (same width).
sed -i 's|directory it was started from, build/demo/drive_c\. Install onto drive C:    |directory build/dos-demo/C, mounted by DOSBox. Install onto drive C:        |' \
  "$work/demo/notice.txt"
# The DOS extractor is a fraction of the host one: smaller pieces keep Ledger Pro in three.
sed -i 's|^piece_size = "12K"$|piece_size = "4K"|' "$work/demo/demo.toml"

"$tailpack" build "$work/demo/demo.toml" --target dos -o "$out/A/INSTALL.EXE"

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
