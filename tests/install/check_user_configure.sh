#!/usr/bin/env bash
# A user's build needs only a compiler, CMake and ncursesw: configuring the source tree with the
# tests' packages (GoogleTest, pkg-config and so libvterm, libpng, zlib) made unfindable must
# succeed without BUILD_TESTING, and must fail with it, since find_package of a disabled package
# that is REQUIRED is an error.
# Usage: check_user_configure.sh SOURCE_DIR CXX_COMPILER
set -euo pipefail
source_dir=$1 cxx=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
hidden=()
for package in GTest PkgConfig PNG ZLIB; do
  hidden+=("-DCMAKE_DISABLE_FIND_PACKAGE_$package=ON")
done

cmake -S "$source_dir" -B "$scratch/user" -DCMAKE_CXX_COMPILER="$cxx" "${hidden[@]}" \
  >"$scratch/user.log" 2>&1 || { cat "$scratch/user.log"; fail "the user's configure needs a test package"; }
grep -qx 'BUILD_TESTING:BOOL=OFF' "$scratch/user/CMakeCache.txt" || fail "BUILD_TESTING is not off by default"

if cmake -S "$source_dir" -B "$scratch/tests" -DCMAKE_CXX_COMPILER="$cxx" -DBUILD_TESTING=ON \
  "${hidden[@]}" >"$scratch/tests.log" 2>&1; then
  fail "with BUILD_TESTING the configure did not need GoogleTest: the packages are not hidden"
fi
echo "OK: configured with the tests' packages hidden; BUILD_TESTING=ON then fails as it must"
