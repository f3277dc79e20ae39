#!/usr/bin/env bash
# Builds each layer probe (tests/layers/CMakeLists.txt) and passes when every one fails to compile
# because its forbidden header is not found, and for no other reason.
# Usage: check_probes.sh BUILD_DIR TARGET|FORBIDDEN_HEADER...
set -uo pipefail
build="${1:?usage: check_probes.sh BUILD_DIR TARGET|HEADER...}"
shift
bad=0
for probe in "$@"; do
  target="${probe%%|*}"
  header="${probe#*|}"
  if output="$(cmake --build "$build" --target "$target" 2>&1)"; then
    echo "FAIL: $target compiled: its layer can include $header"
    bad=1
  elif ! grep -qE "(${header//./\\.}: No such file or directory|'${header//./\\.}' file not found)" <<<"$output"; then
    echo "FAIL: $target did not fail for $header not being found:"
    echo "$output" | tail -n 20
    bad=1
  else
    echo "ok: $target: $header not found"
  fi
done
exit "$bad"
