#!/usr/bin/env bash
# Runs the README's Install section as a user would: every shell block of that section, word for
# word, in a fresh copy of the source tree (tracked files only, no build directories). After each
# block that installed the program it checks what the user got: the binary on the PATH, the
# package clean under lintian, `man 6 morvaken`, `morvaken --version`, and the installed binary
# started on demo saves in a pseudo-terminal and ended with Esc. Then it takes that install out
# again, so the machine is as before.
# It installs into the system, so CI runs it (.ci/run), as root; it refuses to run where a
# morvaken is installed already.
# Usage: readme_install.sh PTY_CHECK   (the start_and_quit tool of a test build)
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: readme_install.sh PTY_CHECK" >&2; exit 2; }
pty_check=$(realpath "$1")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "run as root: the README's commands install into the system"
[ -x "$pty_check" ] || fail "$pty_check is not a program"
package_installed() {
  dpkg-query -W -f='${Status}' morvaken 2>/dev/null | grep -q "install ok installed"
}
package_installed && fail "the morvaken package is installed already; this test would remove it"
hash -r
command -v morvaken >/dev/null && fail "a morvaken is on the PATH already: $(command -v morvaken)"

scratch=$(mktemp -d)
tree=$scratch/morvaken
manifest=$tree/build/install_manifest.txt
# What a `cmake --install` put outside the tree, and the directories that were there before it.
tree_files=()
dirs_before=$scratch/dirs-before
list_dirs() {
  find /usr /opt "$HOME/.local" -xdev -type d 2>/dev/null | sort || true
}

remove_package() {
  if package_installed; then
    apt-get purge -y -qq morvaken >/dev/null
  fi
}
remove_tree_install() {
  [ ${#tree_files[@]} -gt 0 ] || return 0
  rm -f "${tree_files[@]}"
  tree_files=()
  # The directories the install made, deepest first, when nothing else was put in them.
  list_dirs | comm -13 "$dirs_before" - | sort -r | while read -r dir; do
    rmdir "$dir" 2>/dev/null || true
  done
}
cleanup() {
  remove_package
  remove_tree_install
  rm -rf "$scratch"
}
trap cleanup EXIT

# A fresh copy: the tracked files as they are in the work tree (git stash create makes a commit of
# them without touching the work tree or the stash), without build directories or other leftovers.
mkdir "$tree"
snapshot=$(git -C "$source_dir" -c user.name=readme_install -c user.email=readme_install@invalid \
  stash create)
git -C "$source_dir" archive "${snapshot:-HEAD}" | tar -x -C "$tree"

# The shell blocks of the README's "## Install" section, one file each.
mkdir "$scratch/blocks"
awk -v dir="$scratch/blocks" '
  in_block && /^```/ { in_block = 0; close(file); next }
  in_block { print > file; next }
  /^## / { in_section = ($0 == "## Install"); next }
  in_section && /^```(sh|bash|shell)$/ { file = sprintf("%s/%02d.sh", dir, ++n); in_block = 1 }
' "$tree/README.md"
blocks=("$scratch"/blocks/*.sh)
[ -f "${blocks[0]}" ] || fail "the README's Install section has no shell block"

# The README's `cmake --build build` builds on every core; the command itself is unchanged.
CMAKE_BUILD_PARALLEL_LEVEL=$(nproc)
export CMAKE_BUILD_PARALLEL_LEVEL

# The checks of one install: BIN is where the binary must be, PAGE where the manual page must be.
check_install() {
  local how=$1 bin=$2 page=$3
  hash -r
  [ "$(command -v morvaken)" = "$bin" ] ||
    fail "after the $how install, morvaken on the PATH is '$(command -v morvaken || true)', not $bin"
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$tree/build/CMakeCache.txt")
  [ -n "$version" ] || fail "no project version in the build tree's cache"
  [ "$(morvaken --version)" = "morvaken $version" ] ||
    fail "morvaken --version printed '$(morvaken --version)', not 'morvaken $version'"

  # Through symbolic links: Debian's /usr/local/man points to share/man.
  [ "$(realpath "$(man -w 6 morvaken)")" = "$(realpath "$page")" ] ||
    fail "man 6 morvaken finds '$(man -w 6 morvaken)', not $page"
  MANWIDTH=80 man --warnings 6 morvaken >"$scratch/page.txt" 2>"$scratch/page.err" ||
    { cat "$scratch/page.err"; fail "man 6 morvaken failed"; }
  [ ! -s "$scratch/page.err" ] || { cat "$scratch/page.err"; fail "man 6 morvaken warned"; }
  grep -q 'morvaken - character editor' "$scratch/page.txt" || fail "the page has no NAME line"
  grep -q "MORVAKEN $version" "$scratch/page.txt" || fail "the page does not show version $version"

  rm -rf "$scratch/saves" "$scratch/saves.before"
  "$tree/build/make_demo_saves" "$scratch/saves" >/dev/null
  cp -a "$scratch/saves" "$scratch/saves.before"
  "$pty_check" "$bin" "$scratch/saves" || fail "the installed $bin did not start and end with Esc"
  diff -r "$scratch/saves.before" "$scratch/saves" >/dev/null ||
    fail "starting and leaving with Esc changed the demo saves"
  echo "OK: the $how install: $bin, man 6 morvaken, version $version, start and Esc"
}

list_dirs >"$scratch/dirs-at-start"
list_ours() {
  find /usr /opt "$HOME/.local" -xdev -name '*morvaken*' 2>/dev/null | sort || true
}
list_ours >"$scratch/ours-at-start"
installs=0
for block in "${blocks[@]}"; do
  echo "== README Install, block $(basename "$block" .sh):"
  sed 's/^/  /' "$block"
  list_dirs >"$dirs_before"
  (cd "$tree" && bash -e -o pipefail "$block") </dev/null ||
    fail "the README's Install block $(basename "$block" .sh) failed"

  if package_installed; then
    debs=("$tree"/build/morvaken_*.deb)
    [ -f "${debs[0]}" ] || fail "the package is installed but there is no build/morvaken_*.deb"
    lintian --fail-on error,warning "${debs[0]}" >"$scratch/lintian.log" 2>&1 ||
      { cat "$scratch/lintian.log"; fail "lintian found an error or a warning in ${debs[0]}"; }
    echo "OK: lintian --fail-on error,warning $(basename "${debs[0]}")"
    check_install package /usr/bin/morvaken /usr/share/man/man6/morvaken.6.gz
    remove_package
    package_installed && fail "the package is still installed after apt-get purge"
    installs=$((installs + 1))
  fi

  # What `cmake --install` put outside the tree (cpack's own install stays inside it).
  if [ -f "$manifest" ]; then
    # The manifest's last line has no newline.
    while IFS= read -r file || [ -n "$file" ]; do
      case $file in "$tree"/*) ;; *) [ -e "$file" ] && tree_files+=("$file") ;; esac
    done <"$manifest"
  fi
  if [ ${#tree_files[@]} -gt 0 ]; then
    bin="" page=""
    for file in "${tree_files[@]}"; do
      case $file in
        */bin/morvaken) bin=$file ;;
        */man6/morvaken.6.gz) page=$file ;;
      esac
    done
    [ -n "$bin" ] && [ -n "$page" ] || fail "cmake --install put no bin/morvaken or no manual page"
    check_install "cmake --install" "$bin" "$page"
    remove_tree_install
    rm -f "$manifest"
    installs=$((installs + 1))
  fi
done

[ "$installs" -gt 0 ] || fail "no block of the README's Install section installed the program"
hash -r
! command -v morvaken >/dev/null || fail "morvaken is still on the PATH: $(command -v morvaken)"
! list_dirs | comm -13 "$scratch/dirs-at-start" - | grep . || fail "directories were left behind (above)"
! list_ours | comm -13 "$scratch/ours-at-start" - | grep . || fail "files were left behind (above)"
echo "OK: the README's Install section, $installs installs checked and taken out again"
