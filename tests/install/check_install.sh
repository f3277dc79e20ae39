#!/usr/bin/env bash
# Checks what a user gets from an install: `tree` installs the build into a scratch prefix with
# cmake --install, `deb` makes the Debian package with cpack, lints it and unpacks it. Either way
# the binary, the compressed manual page and the documents must be in place with their modes, the
# page must render without a warning, every file must carry the program's version, and the
# installed binary must start on a save directory and end with Esc in a pseudo-terminal.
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
    lintian --fail-on error,warning "${debs[0]}" >"$scratch/lintian.log" 2>&1 ||
      { cat "$scratch/lintian.log"; fail "lintian found an error or a warning"; }
    dpkg-deb -x "${debs[0]}" "$scratch/root"
    prefix=$scratch/root/usr
    ;;
  *) fail "unknown mode $mode" ;;
esac

bin=$prefix/bin/morvaken
page=$prefix/share/man/man6/morvaken.6.gz
doc=$prefix/share/doc/morvaken
[ -f "$bin" ] && [ -x "$bin" ] || fail "$bin is missing or not executable"
mode_of() { stat -c %a "$1"; }
[ "$(mode_of "$bin")" = 755 ] || fail "$bin has mode $(mode_of "$bin"), not 755"
for file in "$page" "$doc/README.md" "$doc/copyright" "$doc/changelog.gz"; do
  [ -f "$file" ] || fail "$file is missing"
  [ "$(mode_of "$file")" = 644 ] || fail "$file has mode $(mode_of "$file"), not 644"
done
# gzip -n -9: no file name (flags 00), no time stamp, "maximum compression" (extra flags 02).
for file in "$page" "$doc/changelog.gz"; do
  header=$(od -An -tx1 -N9 "$file" | tr -d ' \n')
  [ "$header" = 1f8b08000000000002 ] || fail "$file is not compressed with gzip -n -9 (header $header)"
done
if [ "$mode" = deb ]; then
  file -b "$bin" | grep -q ', stripped' || fail "the packaged binary is not stripped"
fi

version=$("$bin" --version) || fail "$bin --version failed"
version=${version#morvaken }
[ -n "$version" ] || fail "$bin --version printed no version"
if [ "$mode" = deb ]; then
  [ "$(dpkg-deb -f "${debs[0]}" Version)" = "$version" ] || fail "the package's version is not $version"
fi
zcat "$doc/changelog.gz" | head -1 | grep -qF "morvaken ($version) " ||
  fail "the changelog's latest entry is not version $version"
grep -q '^License: MIT$' "$doc/copyright" || fail "the copyright file names no MIT licence"

MANWIDTH=80 man --warnings -l "$page" >"$scratch/page.txt" 2>"$scratch/page.err" ||
  { cat "$scratch/page.err"; fail "man -l failed"; }
if [ -s "$scratch/page.err" ]; then
  cat "$scratch/page.err"
  fail "man -l warned"
fi
grep -qx 'NAME' "$scratch/page.txt" || fail "the rendered page has no NAME section"
grep -q 'morvaken - character editor' "$scratch/page.txt" || fail "the NAME line is wrong"
grep -q "MORVAKEN $version" "$scratch/page.txt" || fail "the page does not show version $version"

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
