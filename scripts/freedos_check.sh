#!/usr/bin/env bash
# The DOS programs on a real DOS kernel, run by hand (not by `make test`): a FreeDOS
# boot floppy in QEMU, with the installer in test mode driven from AUTOEXEC.BAT.
# DOSBox's own DOS raises no critical errors, has no second letter for a floppy
# drive and lays out memory its own way; these runs show what a real kernel does.
#
#   footprint  the largest block a program gets at the prompt and as the
#              installer's extractor (PROBE.EXE), one floppy drive, hard disk C:
#   phantom    one floppy drive, so B: is A: under another letter: installing to
#              B: from A: and from C: (must end with code 1 at once, not wait)
#   eject      two floppy drives; the disk in B: is taken out DELAY seconds after
#              the installer starts writing to it (must end with code 1, no prompt)
#   deflate    a program and documents deflated by tailpack's best compression,
#              installed to C: (must end with code 0, every file whole)
#
# Usage: scripts/freedos_check.sh IMAGE [BUILD_DIR] [footprint|phantom|eject DELAY|deflate]...
#   IMAGE: a FreeDOS boot floppy (1.44 MB), which is only read; BUILD_DIR: default build.
# Needs qemu-system-x86, mtools, dosfstools, python3. Nothing of the image is kept.
set -euo pipefail

image=${1:?usage: scripts/freedos_check.sh IMAGE [BUILD_DIR] [CASE]...}
build=$(cd "${2:-build}" && pwd)
shift $(($# > 1 ? 2 : 1))
[ $# -gt 0 ] || set -- footprint phantom eject 0.5 eject 1 eject 2 eject 3 eject 4 deflate
for program in "$build/tailpack" "$build/dos/INSTALL.EXE" "$build/dos/PROBE.EXE" "$build/dos/SFXSTUB.EXE"; do
  [ -e "$program" ] || { echo "freedos_check: $program is missing; build first" >&2; exit 1; }
done
export MTOOLS_SKIP_CHECK=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Installers: PROBE.EXE as the extractor (it reports the largest free block), and
# a real product of 600 KB of incompressible data behind SFXSTUB.EXE.
"$(dirname "$0")/probe_installer.sh" "$build" "$work/PROBEINS.EXE"
mkdir -p "$work/members" "$work/data"
head -c 4000 /dev/zero > "$work/members/INSTALL.BIN"
head -c 600000 /dev/urandom > "$work/data/DATA.BIN"
(cd "$work/data" && zip -q -0 ../game.zip DATA.BIN)
"$build/tailpack" sfx --dos --stub "$build/dos/SFXSTUB.EXE" -o "$work/members/GAME.Z01" "$work/game.zip" >/dev/null
printf 'TDS\r\nGame\r\n1\r\n0\r\nGAME\r\n\r\n\r\n0\r\n0\r\n' > "$work/members/GAME.X00"
"$build/tailpack" pack -s "$build/dos/INSTALL.EXE" -o "$work/GAMEINS.EXE" \
  "INSTALL.BIN=$work/members/INSTALL.BIN" "GAME.X00=$work/members/GAME.X00" \
  "GAME.Z01=$work/members/GAME.Z01" >/dev/null
# The deflated product: the start of a program and the READMEs, as the packer's best
# compression codes them.
mkdir -p "$work/deflate"
head -c 400000 "$build/tailpack" > "$work/deflate/PROGRAM.BIN"
cat "$(dirname "$0")/../README.md" "$(dirname "$0")/../tools/README.md" > "$work/deflate/README.TXT"
"$build/tailpack" sfx --dos --compression best --stub "$build/dos/SFXSTUB.EXE" -o "$work/members/DEFL.Z01" \
  "$work/deflate" >/dev/null
printf 'TDS\r\nDeflated\r\n1\r\n0\r\nDEFL\r\n\r\n\r\n0\r\n0\r\n' > "$work/members/DEFL.X00"
"$build/tailpack" pack -s "$build/dos/INSTALL.EXE" -o "$work/DEFLINS.EXE" \
  "INSTALL.BIN=$work/members/INSTALL.BIN" "DEFL.X00=$work/members/DEFL.X00" \
  "DEFL.Z01=$work/members/DEFL.Z01" >/dev/null

# mov al, 0; out 0F4h, al; ret: ends QEMU through its isa-debug-exit device.
printf '\xb0\x00\xe6\xf4\xc3' > "$work/QEXIT.COM"

# A 64 MB hard disk with one FAT16 partition, cylinder-aligned for 16 heads and 63 sectors.
make_hard_disk() {
  truncate -s 64M "$1"
  python3 - "$1" <<'PY'
import struct, sys
def chs(lba, heads=16, sectors=63):
    c, h, s = lba // (heads * sectors), (lba // sectors) % heads, lba % sectors + 1
    return bytes([h, ((c >> 2) & 0xC0) | s, c & 0xFF])
start, end = 2048, 130 * 16 * 63 - 1
mbr = bytearray(512)
mbr[0x1BE:0x1CE] = struct.pack('<B3sB3sII', 0x80, chs(start), 0x06, chs(end), start, end - start + 1)
mbr[510:512] = b'\x55\xaa'
with open(sys.argv[1], 'r+b') as disk:
    disk.write(mbr)
PY
  mkfs.fat -F 16 -g 16/63 -h 2048 --offset 2048 "$1" $(((130 * 16 * 63 - 2048) / 2)) >/dev/null 2>&1
}

# Sends monitor commands to the QEMU of this run.
monitor() {
  python3 - "$work/run/monitor" "$@" <<'PY'
import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
for command in sys.argv[2:]:
    s.sendall((command + '\n').encode())
    time.sleep(0.3)
PY
}

# Boots FreeDOS with RUN.BAT on C:; the batch file's lines end with CR LF. Arguments:
# the batch text, then "one" or "two" floppy drives. Leaves the disks in $work/run.
boot() {
  rm -rf "$work/run" && mkdir "$work/run"
  cp "$image" "$work/run/a.img" && chmod u+w "$work/run/a.img"
  printf '@ECHO OFF\r\nC:\r\nCD \\\r\nCALL C:\\RUN.BAT\r\nA:\\QEXIT.COM\r\n' > "$work/run/AUTOEXEC.BAT"
  mcopy -o -i "$work/run/a.img" "$work/run/AUTOEXEC.BAT" "$work/QEXIT.COM" ::
  make_hard_disk "$work/run/c.img"
  printf '%s' "$1" | sed 's/$/\r/' > "$work/run/RUN.BAT"
  mcopy -o -i "$work/run/c.img@@1M" "$work/run/RUN.BAT" ::
  local drives=(-drive "file=$work/run/a.img,format=raw,if=floppy,index=0")
  if [ "$2" = two ]; then
    mkfs.fat -C "$work/run/b.img" 1440 >/dev/null
    drives+=(-drive "file=$work/run/b.img,format=raw,if=floppy,index=1")
  fi
  qemu-system-i386 -display none -m 16 "${drives[@]}" \
    -drive "file=$work/run/c.img,format=raw,if=ide" -boot a \
    -device isa-debug-exit,iobase=0xf4,iosize=0x04 -serial "file:$work/run/serial.txt" \
    -monitor "unix:$work/run/monitor,server,nowait" >/dev/null 2>&1 &
  qemu=$!
}

# Waits for the run's end; "finished", or "hung" after the time-out (a prompt that
# nobody answers), with the screen saved as hung.ppm beside the report.
finish() {
  local waited=0
  while kill -0 "$qemu" 2>/dev/null && [ $waited -lt 240 ]; do sleep 1; waited=$((waited + 1)); done
  if kill -0 "$qemu" 2>/dev/null; then
    monitor "screendump $work/run/hung.ppm" || true
    kill "$qemu"; wait "$qemu" 2>/dev/null || true
    echo hung
  else
    wait "$qemu" 2>/dev/null || true
    echo finished
  fi
}

disk_file() { mtype -i "$1" "::$2" 2>/dev/null | tr -d '\r' || true; }
largest() { sed -n 's/^largest_block=//p'; }

# Batch lines recording ERRORLEVEL 0, 1 or 255 of the line before in FILE, by jumps:
# a redirection on an IF line that does not hold still creates its file, empty.
record() {
  local label=${1//[^A-Z0-9]/}
  printf 'IF ERRORLEVEL 255 GOTO %s255\nIF ERRORLEVEL 1 GOTO %s1\nECHO 0 >%s\nGOTO %sEND\n' \
    "$label" "$label" "$1" "$label"
  printf ':%s255\nECHO 255 >%s\nGOTO %sEND\n:%s1\nECHO 1 >%s\n:%sEND\n' \
    "$label" "$1" "$label" "$label" "$1" "$label"
}

run_footprint() {
  boot "MD PROMPT
CD PROMPT
C:\\PROBE.EXE -o
CD \\
C:\\PROBEINS.EXE /T 1 C CHILD C:\\
CD \\
" one
  mcopy -i "$work/run/c.img@@1M" "$build/dos/PROBE.EXE" "$work/PROBEINS.EXE" ::
  local state; state=$(finish)
  local prompt child
  prompt=$(disk_file "$work/run/c.img@@1M" PROMPT/CHILD.TXT | largest)
  child=$(disk_file "$work/run/c.img@@1M" CHILD/CHILD.TXT | largest)
  echo "footprint ($state): largest block at the prompt ${prompt:-?} bytes, as the extractor ${child:-?}," \
    "installer footprint $(( ${prompt:-0} - ${child:-0} )) bytes"
}

run_phantom() {
  boot "A:\\GAMEINS.EXE /T 1 B GAME A:\\
$(record C:\\CODEA.TXT)
C:\\GAMEINS.EXE /T 1 B GAME C:\\
$(record C:\\CODEC.TXT)
" one
  mcopy -o -i "$work/run/a.img" "$work/GAMEINS.EXE" ::
  mcopy -i "$work/run/c.img@@1M" "$work/GAMEINS.EXE" ::
  local state; state=$(finish)
  echo "phantom B: ($state): from A: code $(disk_file "$work/run/c.img@@1M" CODEA.TXT | tr -d ' '), log:" \
    "$(disk_file "$work/run/a.img" ERROR.LOG | head -2 | tr '\n' '|')"
  echo "phantom B: ($state): from C: code $(disk_file "$work/run/c.img@@1M" CODEC.TXT | tr -d ' '), log:" \
    "$(disk_file "$work/run/c.img@@1M" ERROR.LOG | head -2 | tr '\n' '|')"
}

run_eject() {
  local delay=$1
  boot "ECHO GO >COM1
C:\\GAMEINS.EXE /T 1 B GAME C:\\
$(record C:\\CODE.TXT)
" two
  mcopy -i "$work/run/c.img@@1M" "$work/GAMEINS.EXE" ::
  local waited=0
  until grep -q GO "$work/run/serial.txt" 2>/dev/null || [ $waited -ge 1200 ]; do sleep 0.1; waited=$((waited + 1)); done
  sleep "$delay"
  local ejected="ejected"
  monitor "eject -f floppy1" 2>/dev/null || ejected="not ejected: the run had ended"
  local state; state=$(finish)
  local code; code=$(disk_file "$work/run/c.img@@1M" CODE.TXT | tr -d ' ')
  # A run that ended with code 0 must have installed the file whole before the disk went.
  local installed=""
  if [ "$code" = 0 ]; then
    rm -f "$work/run/DATA.BIN"
    mcopy -n -i "$work/run/b.img" ::GAME/DATA.BIN "$work/run/DATA.BIN" 2>/dev/null || true
    if cmp -s "$work/run/DATA.BIN" "$work/data/DATA.BIN"; then installed=", installed whole"
    else installed=", NOT INSTALLED WHOLE"; fi
  fi
  echo "eject B: after ${delay} s, $ejected ($state): code $code$installed, log:" \
    "$(disk_file "$work/run/c.img@@1M" ERROR.LOG | head -2 | tr '\n' '|')"
}

run_deflate() {
  boot "C:\\DEFLINS.EXE /T 1 C DEFL C:\\
$(record C:\\CODE.TXT)
" one
  mcopy -i "$work/run/c.img@@1M" "$work/DEFLINS.EXE" ::
  local state; state=$(finish)
  local whole=""
  for file in "$work"/deflate/*; do
    rm -f "$work/run/out"
    mcopy -n -i "$work/run/c.img@@1M" "::DEFL/$(basename "$file")" "$work/run/out" 2>/dev/null || true
    if cmp -s "$work/run/out" "$file"; then whole+=" $(basename "$file") whole"
    else whole+=" $(basename "$file") NOT WHOLE"; fi
  done
  echo "deflate ($state): code $(disk_file "$work/run/c.img@@1M" CODE.TXT | tr -d ' '),$whole"
}

while [ $# -gt 0 ]; do
  case $1 in
    footprint) run_footprint ;;
    phantom) run_phantom ;;
    eject) run_eject "${2:?eject needs a delay in seconds}"; shift ;;
    deflate) run_deflate ;;
    *) echo "freedos_check: unknown case $1" >&2; exit 2 ;;
  esac
  shift
done
