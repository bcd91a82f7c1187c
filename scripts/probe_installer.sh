#!/usr/bin/env bash
# Packs the installer whose one product's extractor is PROBE.EXE, which reports the largest
# free memory block: the same installer for the DOSBox figures (bench/dos_memory.sh) and
# the FreeDOS ones (scripts/freedos_check.sh), so that the two compare.
# Usage: scripts/probe_installer.sh BUILD_DIR OUT   (needs BUILD_DIR/tailpack and dos/*.EXE)
set -euo pipefail

build=${1:?usage: scripts/probe_installer.sh BUILD_DIR OUT}
out=${2:?usage: scripts/probe_installer.sh BUILD_DIR OUT}
members=$(mktemp -d)
trap 'rm -rf "$members"' EXIT
head -c 4000 /dev/zero > "$members/INSTALL.BIN"
printf 'TDS\r\nProbe\r\n1\r\n0\r\nPROBE\r\n\r\n\r\n0\r\n0\r\n' > "$members/PROBE.X00"
"$build/tailpack" pack -s "$build/dos/INSTALL.EXE" -o "$out" \
  "INSTALL.BIN=$members/INSTALL.BIN" "PROBE.X00=$members/PROBE.X00" "PROBE.Z01=$build/dos/PROBE.EXE" >/dev/null
