#!/usr/bin/env bash
# Compiles every core source as real-mode, freestanding code, the way the DOS
# build does, so that the core cannot quietly come to depend on the host.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
# Only the compiler's own freestanding headers (stdint.h, stddef.h) are reachable.
gcc_include=$(g++ -print-file-name=include)
# The core's source list is the builds' own.
sources=$(cmake -P cmake/core_sources.cmake) || exit 1
for f in $sources; do
  if ! g++ -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-pie \
      -nostdinc -nostdinc++ -isystem "$gcc_include" -std=c++20 -Isrc -fsyntax-only "$f"; then
    echo "freestanding check: $f does not compile for real mode" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "freestanding check: core compiles for real mode"
exit $status
