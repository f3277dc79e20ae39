#!/usr/bin/env bash
# scripts/release-check's comparison, run on dist/ folders made here: the same files pass; files
# of the same names and lengths that differ in one byte fail, and are named.
# Usage: check_compare.sh SOURCE_DIR
set -euo pipefail
check=$1/scripts/release-check
scratch=$(mktemp -d "${TMPDIR:-/tmp}/release-compare.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

make_dist() {  # make_dist DIR BYTE: two files, the second ending in BYTE
  mkdir -p "$1"
  printf 'morvaken 1.0\n' >"$1/README.txt"
  printf 'program %s' "$2" >"$1/morvaken.exe"
  (cd "$1" && sha256sum README.txt morvaken.exe >SHA256SUMS)
}
make_dist "$scratch/one" A
make_dist "$scratch/same" A
make_dist "$scratch/other" B
[ "$(stat -c %s "$scratch/one/morvaken.exe")" = "$(stat -c %s "$scratch/other/morvaken.exe")" ]

fail() { echo "check_compare: $*" >&2; exit 1; }
"$check" --compare "$scratch/one" "$scratch/same" >"$scratch/log" 2>&1 ||
  { cat "$scratch/log"; fail "the same files were found different"; }
grep -q '^release-check: 3 passed, 0 failed$' "$scratch/log" || { cat "$scratch/log"; fail "not every file compared"; }
if "$check" --compare "$scratch/one" "$scratch/other" >"$scratch/log" 2>&1; then
  cat "$scratch/log"
  fail "files that differ in content only were found the same"
fi
grep -q '^DIFFERENT: morvaken.exe ' "$scratch/log" || { cat "$scratch/log"; fail "the different file is not named"; }
grep -q '^DIFFERENT: README.txt ' "$scratch/log" && { cat "$scratch/log"; fail "a file that is the same was named"; }
echo "check_compare: passed"
