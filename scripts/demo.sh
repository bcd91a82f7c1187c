#!/usr/bin/env bash
# Builds the demo installer from demo/demo.toml and starts it in this terminal.
# Usage: scripts/demo.sh BUILD_DIR   (needs BUILD_DIR/tailpack, BUILD_DIR/INSTALL and
# BUILD_DIR/sfx_stub, which tailpack takes as the installer and extractor stubs)
#
# BUILD_DIR/demo/INSTALL is the installer and BUILD_DIR/demo/drive_c is drive C:, where
# the products get installed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: scripts/demo.sh BUILD_DIR}" && pwd)
tailpack=$build/tailpack
out=$build/demo

[ -x "$tailpack" ] || { echo "demo: $tailpack is missing; make demo builds it" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out/drive_c"
"$tailpack" build "$root/demo/demo.toml" -o "$out/INSTALL"

# A: is the installer's own directory, C: the directory it is started from.
cd "$out/drive_c"
TAILPACK_DRIVE_A=../ exec ../INSTALL
