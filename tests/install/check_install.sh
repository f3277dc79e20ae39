#!/usr/bin/env bash
# Checks what a user gets from an install: `tree` installs the build into a scratch prefix with
# cmake --install, `deb` makes the Debian package with cpack and unpacks it. Either way the binary
# and the manual page must be in place, the page must render without a warning, and the installed
# binary must start on a save directory and end with Esc in a pseudo-terminal.
# Usage: check_install.sh tree|deb BUILD_DIR PTY_CHECK
set -euo pipefail
mode=$1 build=$2 pty_check=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

case $mode in
  tree)
    cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" 2>&1 ||
      { cat "$scratch/install.log"; fail "cmake --install failed"; }
    prefix=$scratch/prefix
    ;;
  deb)
    (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg") \
      >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; fail "cpack -G DEB failed"; }
    debs=("$scratch"/pkg/morvaken_*.deb)
    [ -f "${debs[0]}" ] || fail "cpack made no morvaken_*.deb"
    depends=$(dpkg-deb -f "${debs[0]}" Depends)
    echo "Depends: $depends"
    grep -Eq '(^|[ ,])libncursesw6([ ,(]|$)' <<<"$depends" || fail "the package does not depend on libncursesw6"
    dpkg-deb -x "${debs[0]}" "$scratch/root"
    prefix=$scratch/root/usr
    ;;
  *) fail "unknown mode $mode" ;;
esac

bin=$prefix/bin/morvaken
page=$prefix/share/man/man6/morvaken.6
[ -f "$bin" ] && [ -x "$bin" ] || fail "$bin is missing or not executable"
[ -f "$page" ] || fail "$page is missing"

MANWIDTH=80 man --warnings -l "$page" >"$scratch/page.txt" 2>"$scratch/page.err" ||
  { cat "$scratch/page.err"; fail "man -l failed"; }
if [ -s "$scratch/page.err" ]; then
  cat "$scratch/page.err"
  fail "man -l warned"
fi
grep -qx 'NAME' "$scratch/page.txt" || fail "the rendered page has no NAME section"
grep -q 'morvaken - character editor' "$scratch/page.txt" || fail "the NAME line is wrong"

# A one-save game directory: the 19-byte name, then party slot 0 in use and named.
game=$scratch/game
mkdir "$game"
save=$game/EOBDATA0.SAV
head -c 46897 /dev/zero >"$save"
printf 'Install check' | dd of="$save" conv=notrunc status=none
printf '\001Tester' | dd of="$save" bs=1 seek=21 conv=notrunc status=none
cp "$save" "$scratch/before.SAV"
"$pty_check" "$bin" "$game" || fail "the installed binary did not start and end with Esc"
cmp -s "$save" "$scratch/before.SAV" || fail "starting and leaving with Esc changed the save file"
echo "OK: $mode install of $bin"
