#!/usr/bin/env bash
# The DOS installer's memory footprint, measured in DOSBox: INSTALL.EXE runs in
# test mode with PROBE.EXE as the product's extractor, which reports the largest
# block a child can allocate while the installer waits; the same probe run at
# the DOS prompt gives the figure without the installer.
# Usage: bench/dos_memory.sh BUILD_DIR   (needs BUILD_DIR/dos/*.EXE, BUILD_DIR/tailpack)
set -euo pipefail

build=$(cd "${1:?usage: bench/dos_memory.sh BUILD_DIR}" && pwd)
for program in "$build/tailpack" "$build/dos/INSTALL.EXE" "$build/dos/PROBE.EXE"; do
  [ -e "$program" ] || { echo "dos_memory: $program is missing; build first" >&2; exit 1; }
done
command -v dosbox >/dev/null || { echo "dos_memory: dosbox is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/C/PROMPT" "$work/members"
head -c 4000 /dev/zero > "$work/members/INSTALL.BIN"
printf 'TDS\r\nProbe\r\n1\r\n0\r\nPROBE\r\n\r\n\r\n0\r\n0\r\n' > "$work/members/PROBE.X00"
"$build/tailpack" pack -s "$build/dos/INSTALL.EXE" -o "$work/C/INSTALL.EXE" \
  "INSTALL.BIN=$work/members/INSTALL.BIN" "PROBE.X00=$work/members/PROBE.X00" \
  "PROBE.Z01=$build/dos/PROBE.EXE" >/dev/null
cp "$build/dos/PROBE.EXE" "$work/C/PROBE.EXE"
printf 'cd PROMPT\r\n..\\PROBE.EXE -o\r\ncd \\\r\nINSTALL.EXE /T 1 C CHILD C:\\\r\n' > "$work/C/RUN.BAT"
printf '[cpu]\ncycles=max\n[mixer]\nnosound=true\n' > "$work/dosbox.conf"
(cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 \
  dosbox -conf dosbox.conf -c "mount c $work/C" -c c: -c "call RUN.BAT" -c exit >/dev/null 2>&1)

largest() { tr -d '\r' < "$1" | sed -n 's/^largest_block=//p'; }
prompt=$(largest "$work/C/PROMPT/CHILD.TXT")
child=$(largest "$work/C/CHILD/CHILD.TXT")
image=$(stat -c %s "$build/dos/INSTALL.EXE")
segment=$(sed -n 's/^ *0x\([0-9a-f]*\) *stack_top = .*/\1/p' "$build/dos/INSTALL.EXE.map")
printf 'INSTALL.EXE file (header and image):           %6d bytes\n' "$image"
printf 'program segment (PSP, image, data, 8 KB stack): %6d bytes\n' "$((16#$segment))"
printf 'largest block for a program at the DOS prompt: %6d bytes\n' "$prompt"
printf 'largest block for the extractor:               %6d bytes\n' "$child"
printf 'installer footprint while the extractor runs:  %6d bytes\n' "$((prompt - child))"
