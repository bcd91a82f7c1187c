#!/usr/bin/env bash
# Builds the seed corpus of the fuzz targets with tailpack: a few valid installers (one
# product, several products of several pieces with a notice screen, no product), info
# members, numbers, and the ZIP archives of self-extracting archives.
# Usage: fuzz/make_corpus.sh BUILD_DIR OUT_DIR   (needs BUILD_DIR/tailpack and sfx_stub)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: fuzz/make_corpus.sh BUILD_DIR OUT_DIR}" && pwd)
out=${2:?usage: fuzz/make_corpus.sh BUILD_DIR OUT_DIR}
tailpack=$build/tailpack
[ -x "$tailpack" ] || { echo "make_corpus: $tailpack is missing; build first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"/{member_library,catalogue,parse_number,driver,interactive,extractor,dos_extractor,verify_agreement,archive_agreement,reblock}

# A small stub keeps the installers small, so that the fuzzer runs them fast.
printf 'MZ stub of a fuzz seed\n' > "$work/stub"
"$tailpack" screen "$root/demo/title.txt" -o "$work/INSTALL.BIN"
"$tailpack" screen "$root/demo/notice.txt" -o "$work/INSTALL.MSG"

# The ZIP archive inside a self-extracting archive: behind the stub, before the 16-byte
# trailer whose first 8 bytes give its offset.
zip_of() {  # SFX OUT
  local size offset
  size=$(stat -c %s "$1")
  offset=$(od -An -t u8 -j $((size - 16)) -N 8 "$1" | tr -d ' ')
  tail -c +$((offset + 1)) "$1" | head -c $((size - 16 - offset)) > "$2"
}

# Products: base name, pieces, and the files their archive holds.
product() {  # BASE PIECE_SIZE TITLE
  local base=$1 piece_size=$2 title=$3
  mkdir -p "$work/$base/files/DATA" "$work/$base/files/EMPTY"
  printf 'The %s program\r\n' "$base" > "$work/$base/files/$base.EXE"
  head -c 3000 "$root/demo/title.txt" > "$work/$base/files/DATA/LEVEL.DAT"
  "$tailpack" sfx -o "$work/$base.sfx" "$work/$base/files" >/dev/null
  zip_of "$work/$base.sfx" "$out/extractor/$base.zip"
  # The pieces stay small: the extractor seed is the ZIP archive itself, without the stub.
  "$tailpack" product --base "$base" --extractor "$out/extractor/$base.zip" --title "$title" \
    --bytes 1000 --directory "GAMES\\$base" --run "$base" --piece-size "$piece_size" \
    --out-dir "$work/members" >/dev/null
}
mkdir -p "$work/members"
product GAME 100000 "Space Game"
product LEDGER 400 "Ledger"
product PAINT 1000 "Paint Box"

members() { for name in "$@"; do echo "$name=$work/members/$name"; done; }
"$tailpack" pack -s "$work/stub" -o "$out/member_library/one_product" \
  "INSTALL.BIN=$work/INSTALL.BIN" $(members GAME.X00 GAME.Z01) >/dev/null
"$tailpack" pack -s "$work/stub" -o "$out/member_library/three_products" \
  "INSTALL.BIN=$work/INSTALL.BIN" "INSTALL.MSG=$work/INSTALL.MSG" \
  $(cd "$work/members" && members LEDGER.* PAINT.* GAME.*) >/dev/null
"$tailpack" pack -s "$work/stub" -o "$out/member_library/no_product" "INSTALL.BIN=$work/INSTALL.BIN" >/dev/null
cp "$out/member_library/"* "$out/driver/"

# verify and the installer: small installers, so that what the fuzzer keeps stays small.
# Their info members carry the checksum; one lacks it, one has a piece with a flipped byte.
small=$work/small
mkdir -p "$small"
printf 'screen' > "$small/INSTALL.BIN"
printf '#!/bin/sh\nexit 0\n' > "$small/sfx"
"$tailpack" product --base ONE --extractor "$small/sfx" --title One --out-dir "$small" >/dev/null
"$tailpack" product --base THREE --extractor "$small/sfx" --title Three --piece-size 8 --out-dir "$small" >/dev/null
sed -n '1,9p' "$small/ONE.X00" > "$small/NINE.X00"
printf '#!/bin/sX' > "$small/THREE.X02.flipped"
small_installer() {  # NAME MEMBER...
  local name=$1
  shift
  "$tailpack" pack -s "$work/stub" -o "$out/verify_agreement/$name" "INSTALL.BIN=$small/INSTALL.BIN" "$@" >/dev/null
}
small_installer one_piece "ONE.X00=$small/ONE.X00" "ONE.Z01=$small/ONE.Z01"
small_installer two_products "ONE.X00=$small/ONE.X00" "ONE.Z01=$small/ONE.Z01" \
  "THREE.X00=$small/THREE.X00" "THREE.X01=$small/THREE.X01" "THREE.X02=$small/THREE.X02" "THREE.Z03=$small/THREE.Z03"
small_installer no_checksum "ONE.X00=$small/NINE.X00" "ONE.Z01=$small/ONE.Z01"
small_installer flipped_byte "THREE.X00=$small/THREE.X00" "THREE.X01=$small/THREE.X01" \
  "THREE.X02=$small/THREE.X02.flipped" "THREE.Z03=$small/THREE.Z03"
small_installer no_product

# The MS-DOS extractor reads the same archives, bare and behind a program.
cp "$out/extractor/"* "$out/dos_extractor/"
# The packers' checks against their extractors: these archives, and other projects' test
# archives where they lie beside the repository (PEER_ZIPS), which both sides judge alike.
cp "$out/extractor/"* "$out/archive_agreement/"
peer_zips=${PEER_ZIPS:-$root/../shared/peer-zips}
if [ -d "$peer_zips" ]; then
  find "$peer_zips" -type f ! -name '*.md' ! -name '*.SOURCES' -exec cp -t "$out/archive_agreement/" {} +
fi
cat "$work/stub" "$out/extractor/GAME.zip" > "$out/dos_extractor/GAME.sfx"

# The block re-coder: a byte for the level (13: the rest is a deflate stream), then data;
# the demo's texts at level 10 and a stream of them as gzip deflates it.
{ printf '\12'; cat "$root/demo/title.txt" "$root/demo/notice.txt"; } > "$out/reblock/texts"
{ printf '\15'; cat "$root/demo/notice.txt" | gzip -9n | tail -c +11 | head -c -8; } > "$out/reblock/stream"

# Catalogue inputs: a byte that picks the member names, then members cut at "\n@@\n".
info() {  # SIGNATURE TITLE BYTES DIRECTORY RUN
  printf '%s\r\n%s\r\n1.0\r\n%s\r\n%s\r\n%s\r\nREADME.TXT\r\n0\r\n0\r\n' "$@"
}
{ printf '\0'; info TDS "Space Game" 120000 GAMES GAME; } > "$out/catalogue/one"
{ printf '\0'; info TDS "First" '$1F' ONE RUN1; printf '\n@@\n'; info tds "Dropped" 0 X X
  printf '\n@@\n'; info TDS "Third" -5 THREE ""; } > "$out/catalogue/three"
{ printf '\1'; info TDS "Lower-case name" 0 LOW LOW; printf '\n@@\n'; info TDS "Second" 0 B B; } \
  > "$out/catalogue/lower_case"
{ printf '\0'; printf 'TDS\r\nFive lines only\r\n1\r\n2\r\n'; } > "$out/catalogue/short"

for number in 42 '  42' +42 -42 007 '$1F' '-$10' '$FFFFFFFF' '$100000000' 2147483647 2147483648 '4 2' 0x10 '' '+' '$'; do
  printf '%s' "$number" > "$out/parse_number/$(printf '%s' "$number" | od -An -tx1 | tr -d ' \n')_"
done

# Keys for the interactive run: after the notice, install the first product with what
# the fields offer, pick the second (too large) with the arrow, type a drive and a
# directory for the first, pick the third (a piece missing), leave through the menu.
printf '\r\r\r\rY\r\033\033' > "$out/interactive/install_offered"
printf '\r\0\120\r\r\r\r\033\033' > "$out/interactive/too_large"
printf '\r1\rC\rNEW\\DIR\rN\r\033\033' > "$out/interactive/typed_directory"
printf '\r3\r\r\r' > "$out/interactive/missing_piece"
printf '\r\033\033' > "$out/interactive/leave"

echo "make_corpus: seeds in $out"
