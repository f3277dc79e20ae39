#!/usr/bin/env bash
# Keeps the picture tool working: both README pictures come out as 720x400 PNGs that differ, and a
# program that never shows its screen gives an error instead of a picture.
# Usage: smoke_test.sh SCREENSHOTS MORVAKEN MAKE_DEMO_SAVES
set -euo pipefail
tool=$1 program=$2 make_saves=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
"$make_saves" "$scratch/saves" >/dev/null
"$tool" --program "$program" --dir "$scratch/saves" --out "$scratch/picker.png"
"$tool" --program "$program" --dir "$scratch/saves" --keys "Enter PgDn PgDn Down" \
  --out "$scratch/sheet.png"
for png in picker sheet; do
  # The signature, then the IHDR chunk: width and height as big-endian 32-bit numbers.
  header=$(od -An -tx1 -N24 "$scratch/$png.png" | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$png.png is no PNG"
  [ "${header:32:16}" = 000002d000000190 ] || fail "$png.png is not 720x400: ${header:32:16}"
done
cmp -s "$scratch/picker.png" "$scratch/sheet.png" && fail "the sheet picture equals the picker's"
if "$tool" --program /bin/true --dir "$scratch/saves" --out "$scratch/none.png" 2>/dev/null; then
  fail "a program without a screen still gave a picture"
fi
[ ! -e "$scratch/none.png" ] || fail "a picture was written for a program without a screen"
echo "OK: screenshots"
