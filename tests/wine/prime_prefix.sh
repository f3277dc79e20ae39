#!/bin/sh
# prime_prefix.sh WINE_RUN PREFIX EXE VERSION: the program's first start under Wine, which makes
# the prefix (10-60 s when it is new, bounded by wine-run); it must print its version and end
# with 0.
set -u
out=$(timeout 400 "$1" --prefix "$2" "$3" --version) || { echo "exit code $?"; exit 1; }
out=$(printf '%s' "$out" | tr -d '\r')
[ "$out" = "morvaken $4" ] || { echo "printed: $out"; exit 1; }
