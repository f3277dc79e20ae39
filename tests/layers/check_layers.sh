#!/usr/bin/env bash
# Each folder of src/ may include only the folders below it (docs/ARCHITECTURE.md). Prints every
# include that points up or sideways and fails if there is one.
set -euo pipefail
src="${1:?usage: check_layers.sh SRC_DIR}"

declare -A allowed=(
  [base]="base"
  [screen]="base screen"
  [saves]="base saves"
  [platform]="base screen saves platform"
  [session]="base screen saves session"
  [picker]="base screen saves session picker"
  [editor]="base screen saves session editor"
  [app]="base screen saves session picker editor platform app"
)

bad=0
while IFS= read -r line; do
  file="${line%%:*}"
  folder="${file#"$src"/}"
  folder="${folder%%/*}"
  target="$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")"
  [[ -v "allowed[$folder]" ]] || { echo "unknown folder: $file"; bad=1; continue; }
  if ! grep -qw -- "$target" <<<"${allowed[$folder]}"; then
    echo "$file includes $target/: ${line#*:}"
    bad=1
  fi
done < <(grep -rHE '^#include "[^"/]+/' "$src" --include='*.h' --include='*.cpp')
exit "$bad"
