#!/usr/bin/env bash
# The DOS installer's memory, measured in DOSBox. INSTALL.EXE runs in test mode
# with PROBE.EXE as the product's extractor, which reports the largest block a
# child can allocate while the installer waits; the same probe run at the DOS
# prompt gives the figure without the installer. Then STACKUSE.EXE watches the
# installer's stack through a test-mode installation, a test-mode error and an
# interactive session (keys fed by KEYFEED.EXE) with an installation and an
# error, and the deepest use of the 8 KB stack is reported.
# Usage: bench/dos_memory.sh BUILD_DIR   (needs BUILD_DIR/dos/*.EXE, BUILD_DIR/tailpack)
set -euo pipefail

build=$(cd "${1:?usage: bench/dos_memory.sh BUILD_DIR}" && pwd)
for program in "$build/tailpack" "$build/dos/INSTALL.EXE" "$build/dos/PROBE.EXE" \
  "$build/dos/STACKUSE.EXE" "$build/dos/KEYFEED.EXE"; do
  [ -e "$program" ] || { echo "dos_memory: $program is missing; build first" >&2; exit 1; }
done
command -v dosbox >/dev/null || { echo "dos_memory: dosbox is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/C/PROMPT"
"$(dirname "$0")/../scripts/probe_installer.sh" "$build" "$work/C/INSTALL.EXE"
cp "$build/dos/PROBE.EXE" "$build/dos/STACKUSE.EXE" "$build/dos/KEYFEED.EXE" "$work/C/"
echo "a plain file where a directory is asked for" > "$work/C/FILE"

# Keys as the BIOS gives them (character, scan code). The session installs
# into the offered C:\PROBE, then fails to create C:\FILE\SUB, and leaves.
keys() { for k in "$@"; do printf "$k"; done; }
enter='\r\x1c' yes='y\x15' space=' \x39' escape='\x1b\x01' backspace='\x08\x0e'
{
  keys "$enter" "$enter" "$enter" "$yes" "$space" "$enter" "$enter"
  for _ in $(seq 20); do keys "$backspace"; done
  keys 'F\x21' 'I\x17' 'L\x26' 'E\x12' '\\\x2b' 'S\x1f' 'U\x16' 'B\x30'
  keys "$enter" "$yes" "$space" "$space" "$escape" "$escape"
} > "$work/C/KEYS.BIN"

# The installer's stack ends at the top of its program segment.
segment=$((16#$(sed -n 's/^ *0x\([0-9a-f]*\) *stack_top = .*/\1/p' "$build/dos/INSTALL.EXE.map")))
# The installer ends in its target directory: each line starts from the root.
{
  printf 'cd PROMPT\r\n..\\PROBE.EXE -o\r\ncd \\\r\nINSTALL.EXE /T 1 C CHILD C:\\\r\ncd \\\r\n'
  printf 'STACKUSE C:\\STACK.BIN %d\r\nINSTALL.EXE /T 1 C AGAIN C:\\\r\ncd \\\r\n' "$segment"
  printf 'INSTALL.EXE /T 1 C FILE\\SUB C:\\\r\ncd \\\r\nKEYFEED KEYS.BIN C:\\SCREENS.BIN\r\nINSTALL.EXE\r\n'
} > "$work/C/RUN.BAT"
printf '[cpu]\ncycles=max\n[mixer]\nnosound=true\n' > "$work/dosbox.conf"
(cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 \
  dosbox -conf dosbox.conf -c "mount c $work/C" -c c: -c "call RUN.BAT" -c exit >/dev/null 2>&1)

largest() { tr -d '\r' < "$1" | sed -n 's/^largest_block=//p'; }
prompt=$(largest "$work/C/PROMPT/CHILD.TXT")
child=$(largest "$work/C/CHILD/CHILD.TXT")
image=$(stat -c %s "$build/dos/INSTALL.EXE")
# STACKUSE's records: the ending installer's block in paragraphs, its stack use.
runs=0 deepest=0
while read -r paragraphs used; do
  runs=$((runs + 1))
  [ "$used" -gt "$deepest" ] && deepest=$used
done < <(od -An -v -tu2 -w4 "$work/C/STACK.BIN")
[ "$runs" -eq 3 ] || { echo "dos_memory: $runs of 3 installer runs watched" >&2; exit 1; }

printf 'INSTALL.EXE file (header and image):           %6d bytes\n' "$image"
printf 'program segment (PSP, image, data, 8 KB stack): %6d bytes\n' "$segment"
printf 'largest block for a program at the DOS prompt: %6d bytes\n' "$prompt"
printf 'largest block for the extractor:               %6d bytes\n' "$child"
printf 'installer footprint while the extractor runs:  %6d bytes\n' "$((prompt - child))"
printf 'deepest use of the 8192-byte stack (3 runs):    %6d bytes\n' "$deepest"
