#!/usr/bin/env bash
# The MS-DOS extractor's speed in emulated instructions per byte: SFXSTUB.EXE
# extracts 3 MB stored and 3 MB deflated in DOSBox at a fixed emulated speed
# (cycles=fixed 20000, core=normal), so that wall time is emulated time:
# instructions = 20,000,000 x (t - t_empty) per second, where t_empty is the
# same run over an archive of one empty file (DOSBox's own start and end).
# Each figure is the fastest of a few runs (REPEATS, default 3); a busy machine makes
# DOSBox fall behind its fixed speed and the figures grow. Also prints the extractor's size.
# The text, and a file of programs and documents, are deflated twice: by `zip -9` and by
# `tailpack sfx --dos` (its best compression; TAILPACK names another tailpack to compare
# with), since encoders differ in the blocks and matches the extractor has to undo.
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
# Programs and documents in one file: the first 2 MB of a program of /usr/bin, then 1 MB of
# documents of /usr/share/doc (the first by name, so the same machine gives the same
# file). Its character changes, so encoders cut its blocks in many places.
program=$(find /usr/bin -maxdepth 1 -type f -size +2M | LC_ALL=C sort | head -1)
: > "$work/docs"
while IFS= read -r doc && [ "$(stat -c %s "$work/docs")" -lt 1048576 ]; do
  cat "$doc" >> "$work/docs"
done < <(find /usr/share/doc -type f ! -name '*.gz' -size +20k | LC_ALL=C sort)
{ head -c $((2 * 1048576)) "$program"; head -c 1048576 "$work/docs"; } > "$work/files/MIXED.BIN"
truncate -s "$size" "$work/files/MIXED.BIN"
: > "$work/files/EMPTY.TXT"

make_sfx() {  # name, zip options, file
  (cd "$work/files" && zip -q "$2" "$work/$1.zip" "$3")
  cat "$stub" "$work/$1.zip" > "$work/C/$1.EXE"
}
make_sfx EMPTY -0 EMPTY.TXT
make_sfx STORED -0 NOISE.BIN
make_sfx DEFLATED -9 TEXT.TXT
make_sfx MIXED -9 MIXED.BIN
for name in TEXT.TXT MIXED.BIN; do
  mkdir "$work/${name%.*}"
  cp "$work/files/$name" "$work/${name%.*}/"
done
"$tailpack" sfx --dos --stub "$stub" -o "$work/C/PACKED.EXE" "$work/TEXT" >/dev/null
"$tailpack" sfx --dos --stub "$stub" -o "$work/C/PMIXED.EXE" "$work/MIXED" >/dev/null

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
mixed=$(run MIXED)
check MIXED.BIN
packed_mixed=$(run PMIXED)
check MIXED.BIN

per_byte() { echo "$cycles_per_second * ($1 - $empty) / $size" | bc -l; }
kb() { echo $(($1 / 1024)); }
zip_of() { kb $(($(stat -c %s "$work/C/$1.EXE") - $(stat -c %s "$stub"))); }
printf '%-38s %6d bytes\n' "SFXSTUB.EXE:" "$(stat -c %s "$stub")"
printf '%-38s %6.2f s\n' "DOSBox start and end (t_empty):" "$empty"
printf '%-38s %6.2f s  %5.1f instructions per byte\n' "stored, 3 MB incompressible:" "$stored" "$(per_byte "$stored")"
row() {  # label, KB, seconds
  printf '%-38s %6.2f s  %5.1f instructions per output byte\n' "$(printf '%s (%4d KB zip):' "$1" "$2")" "$3" \
    "$(per_byte "$3")"
}
row "deflated, 3 MB text" "$(zip_of DEFLATED)" "$deflated"
row "  the same by tailpack" "$(zip_of PACKED)" "$packed"
row "deflated, 3 MB mixed" "$(zip_of MIXED)" "$mixed"
row "  the same by tailpack" "$(zip_of PMIXED)" "$packed_mixed"
