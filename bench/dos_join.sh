#!/usr/bin/env bash
# The DOS installer joining an 8 MB product in DOSBox, with the checksum check (the info
# member as tailpack writes it) and without it (the same pieces, an info member of nine
# lines). Whole DOSBox runs are timed with hyperfine; each run installs $JOINS times (into
# GAME1, GAME2, ...), so that DOSBox's start and its speed-finding under cycles=max weigh
# little, and a run that only starts DOSBox and ends is taken off. What is left is the
# installer's runs: each the join of six 1440K pieces and a tiny extractor (PROBE.EXE with
# the filler behind it, which DOS does not load).
#
# How DOSBox counts: it does a DOS read or write in its own code, then takes 4 emulated
# cycles per byte moved off the running millisecond (never more than what is left of it).
# The unchecked join thus costs about 8 cycles per byte, a read and a write, and the check
# adds what its loop costs, about 4 per byte. At a fixed emulated speed (CYCLES="fixed N")
# that shows as the check about doubling the join, whatever N is; under cycles=max DOSBox
# discounts the charged cycles when it finds its speed, and runs vary.
#
# Usage: bench/dos_join.sh BUILD_DIR   (needs BUILD_DIR/dos/*.EXE, BUILD_DIR/tailpack)
set -euo pipefail

build=$(cd "${1:?usage: bench/dos_join.sh BUILD_DIR}" && pwd)
for program in "$build/tailpack" "$build/dos/INSTALL.EXE" "$build/dos/PROBE.EXE"; do
  [ -e "$program" ] || { echo "dos_join: $program is missing; build first" >&2; exit 1; }
done
for tool in dosbox hyperfine; do
  command -v "$tool" >/dev/null || { echo "dos_join: $tool is not installed" >&2; exit 1; }
done
runs=${RUNS:-5}
joins=${JOINS:-5}
core=${CORE:-dynamic}  # DOSBox's CPU core: dynamic, normal, or auto (the interpreter in real mode)
cycles=${CYCLES:-max}  # DOSBox's emulated speed: max, or fixed N (instructions per millisecond)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/parts" "$work/checked" "$work/unchecked" "$work/empty"
head -c 4000 /dev/zero > "$work/INSTALL.BIN"
{ cat "$build/dos/PROBE.EXE"; head -c $((8 * 1024 * 1024)) /dev/urandom; } > "$work/sfx"
"$build/tailpack" product --base GAME --title Benchmark --extractor "$work/sfx" --piece-size 1440K \
  --out-dir "$work/parts" >/dev/null
grep -q '^CRC32 ' "$work/parts/GAME.X00" || { echo "dos_join: the info member has no checksum line" >&2; exit 1; }
sed -n '1,9p' "$work/parts/GAME.X00" > "$work/GAME.X00.nine"
pieces=("$work"/parts/GAME.X0[1-9] "$work"/parts/GAME.Z0[1-9])
"$build/tailpack" pack -s "$build/dos/INSTALL.EXE" -o "$work/checked/INSTALL.EXE" "INSTALL.BIN=$work/INSTALL.BIN" \
  "GAME.X00=$work/parts/GAME.X00" "${pieces[@]}" >/dev/null
"$build/tailpack" pack -s "$build/dos/INSTALL.EXE" -o "$work/unchecked/INSTALL.EXE" "INSTALL.BIN=$work/INSTALL.BIN" \
  "GAME.X00=$work/GAME.X00.nine" "${pieces[@]}" >/dev/null
# Each run starts from the root: the installer leaves DOS in the directory it installed to.
for drive in checked unchecked; do
  for n in $(seq "$joins"); do printf 'CD \\\r\nINSTALL.EXE /T 1 C GAME%d C:\\\r\n' "$n"; done > "$work/$drive/RUN.BAT"
done
printf 'rem nothing\r\n' > "$work/empty/RUN.BAT"
printf '[cpu]\ncore=%s\ncycles=%s\n[mixer]\nnosound=true\n' "$core" "$cycles" > "$work/dosbox.conf"

dosbox_run() {  # DRIVE
  echo "cd $work && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 dosbox -conf dosbox.conf" \
    "-c 'mount c $work/$1' -c c: -c 'call RUN.BAT' -c exit >/dev/null 2>&1"
}
# Each run must have installed: the extractor ran (CHILD.TXT) and nothing was logged.
# Each run starts from the root: the installer leaves DOS in the directory it installed to.
for drive in checked unchecked; do
  sh -c "$(dosbox_run "$drive")"
  for n in $(seq "$joins"); do
    [ -f "$work/$drive/GAME$n/CHILD.TXT" ] && [ ! -f "$work/$drive/ERROR.LOG" ] ||
      { echo "dos_join: the $drive installer did not install into GAME$n" >&2; exit 1; }
  done
done

hyperfine --runs "$runs" --warmup 1 --style none --export-json "$work/times.json" \
  --prepare "rm -rf $work/checked/GAME* $work/unchecked/GAME*" \
  -n empty "$(dosbox_run empty)" -n checked "$(dosbox_run checked)" -n unchecked "$(dosbox_run unchecked)" \
  >/dev/null

python3 - "$work/times.json" "$runs" "$core" "$cycles" "$joins" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
runs, core, cycles, joins = sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
best = {name: min(r["times"]) for name, r in results.items()}
mean = {name: r["mean"] for name, r in results.items()}
print(f"Joining an 8 MB product of six 1440K pieces in DOSBox (core={core}, cycles={cycles};"
      f" {runs} DOSBox runs each, {joins} joins per run):")
for name in ("empty", "checked", "unchecked"):
    print(f"  {name:10} DOSBox run: best {best[name]:6.3f} s, mean {mean[name]:6.3f} s")
for kind, t in (("best", best), ("mean", mean)):
    checked, unchecked = (t["checked"] - t["empty"]) / joins, (t["unchecked"] - t["empty"]) / joins
    print(f"  one installer run ({kind}): checked {checked:6.3f} s, unchecked {unchecked:6.3f} s,"
          f" the check {checked - unchecked:6.3f} s, checked/unchecked {checked / unchecked:5.2f}"
          "   (goal: at most 1.10)")
PY
