#!/usr/bin/env bash
# The MS-DOS extractor's speed in emulated instructions per byte: SFXSTUB.EXE
# extracts 3 MB stored and 3 MB deflated in DOSBox at a fixed emulated speed
# (cycles=fixed 20000, core=normal), so that wall time is emulated time:
# instructions = 20,000,000 x (t - t_empty) per second, where t_empty is the
# same run over an archive of one empty file (DOSBox's own start and end).
# Each figure is the fastest of a few runs (REPEATS, default 3); a busy machine makes
# DOSBox fall behind its fixed speed and the figures grow. Also prints the extractor's size.
# The text is deflated twice: by `zip -9` and by `tailpack sfx --dos` (its best compression;
# TAILPACK names another tailpack to compare with), since encoders differ in the blocks and
# matches the extractor has to undo.
# Usage: bench/dos_extractor.sh BUILD_DIR   (needs BUILD_DIR/dos/SFXSTUB.EXE, dosbox, zip, bc)
set -euo pipefail

build=$(cd "${1:?usage: bench/dos_extractor.sh BUILD_DIR}" && pwd)
stub=$build/dos/SFXSTUB.EXE
tailpack=${TAILPACK:-$build/tailpack}
[ -e "$stub" ] || { echo "dos_extractor: $stub is missing; run make dos first" >&2; exit 1; }
for tool in dosbox zip awk bc; do
  command -v "$tool" >/dev/null || { echo "dos_extractor: $tool is not installed" >&2; exit 1; }
done

readonly size=3145728 repeats=${REPEATS:-3} cycles_per_second=20000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files" "$work/C"

# Incompressible bytes, and English-like text that deflates about 3 to 1.
head -c "$size" /dev/urandom > "$work/files/NOISE.BIN"
awk -v size="$size" 'BEGIN {
  split("the of and to in is that for it as was with be by on not he this are or his from at " \
        "which but have an they you were their one all we can her has there been if more when " \
        "will would who so no installer archive directory extract program memory disk file " \
        "drive screen product version window", words, " ")
  n = length(words); seed = 12345; line = ""; total = 0
  while (total < size) {
    seed = (seed * 1103515245 + 12345) % 2147483648
    word = words[int(seed / 65536) % n + 1]
    if (seed % 7 == 0) word = word int(seed / 1024) % 1000
    line = line (line == "" ? "" : " ") word
    if (length(line) > 64) { printf "%s\r\n", line; total += length(line) + 2; line = "" }
  }
}' > "$work/files/TEXT.TXT"
truncate -s "$size" "$work/files/TEXT.TXT"
: > "$work/files/EMPTY.TXT"

make_sfx() {  # name, zip options, file
  (cd "$work/files" && zip -q "$2" "$work/$1.zip" "$3")
  cat "$stub" "$work/$1.zip" > "$work/C/$1.EXE"
}
make_sfx EMPTY -0 EMPTY.TXT
make_sfx STORED -0 NOISE.BIN
make_sfx DEFLATED -9 TEXT.TXT
mkdir "$work/text"
cp "$work/files/TEXT.TXT" "$work/text/"
"$tailpack" sfx --dos --stub "$stub" -o "$work/C/PACKED.EXE" "$work/text" >/dev/null

printf '[cpu]\ncore=normal\ncycles=fixed 20000\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n' \
  > "$work/dosbox.conf"

# Seconds of the fastest run of one extractor, in a directory of its own.
run() {
  local best="" start end seconds
  for _ in $(seq "$repeats"); do
    rm -rf "$work/C/OUT"
    mkdir "$work/C/OUT"
    start=$(date +%s.%N)
    (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 dosbox -conf dosbox.conf \
      -c "mount c $work/C" -c c: -c "cd OUT" -c "..\\$1.EXE -o >NUL" -c exit >/dev/null 2>&1)
    end=$(date +%s.%N)
    seconds=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc -l)" = 1 ]; then best=$seconds; fi
  done
  echo "$best"
}

check() {  # extracted name, original
  cmp -s "$work/C/OUT/$1" "$work/files/$1" || { echo "dos_extractor: $1 did not extract byte for byte" >&2; exit 1; }
}

empty=$(run EMPTY)
stored=$(run STORED)
check NOISE.BIN
deflated=$(run DEFLATED)
check TEXT.TXT
packed=$(run PACKED)
check TEXT.TXT

per_byte() { echo "$cycles_per_second * ($1 - $empty) / $size" | bc -l; }
printf 'SFXSTUB.EXE:                       %6d bytes\n' "$(stat -c %s "$stub")"
printf 'DOSBox start and end (t_empty):    %6.2f s\n' "$empty"
printf 'stored, 3 MB incompressible:       %6.2f s  %5.1f instructions per byte\n' \
  "$stored" "$(per_byte "$stored")"
printf 'deflated, 3 MB text (%4d KB zip): %6.2f s  %5.1f instructions per output byte\n' \
  "$(($(stat -c %s "$work/DEFLATED.zip") / 1024))" "$deflated" "$(per_byte "$deflated")"
printf 'deflated by tailpack (%4d KB zip): %6.2f s  %5.1f instructions per output byte\n' \
  "$((($(stat -c %s "$work/C/PACKED.EXE") - $(stat -c %s "$stub")) / 1024))" "$packed" "$(per_byte "$packed")"
