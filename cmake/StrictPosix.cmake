# MORVAKEN_STRICT_POSIX: a Linux build that fails where macOS or a BSD would. Everything is built
# against clang's libc++ instead of libstdc++, so a header only libstdc++ has (or a name it drags
# in) is an error. The program's own code (src/ and main.cpp) also sees only the C library's
# declarations of POSIX.1-2008 with its X/Open System Interfaces (the XSI part has sigaltstack and
# wcwidth, and curses is an X/Open interface; macOS and the BSDs have it all): g++ and clang define
# _GNU_SOURCE for C++ on glibc, which makes every GNU extension visible; here it is undefined
# again, which works with libc++ (libstdc++'s headers need it). The tests, GoogleTest and the tools keep _GNU_SOURCE: libc++'s own <sstream>,
# <regex> and <mutex> call glibc's extensions (strtoll_l, vasprintf, pthread_cond_clockwait), and
# the tests use Linux on purpose (ptys, inotify, a preloaded shim).
#
# Sets MORVAKEN_STRICT_POSIX_FLAGS, the compile options of the program's own code.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MORVAKEN_STRICT_POSIX needs clang and libc++: configure with CXX=clang++")
endif()
add_compile_options(-stdlib=libc++)
add_link_options(-stdlib=libc++)
set(MORVAKEN_STRICT_POSIX_FLAGS -U_GNU_SOURCE -D_POSIX_C_SOURCE=200809L -D_XOPEN_SOURCE=700)

# The build is only as strict as these say: POSIX and libc++ work, a glibc-only call and a
# libstdc++-only header do not.
include(CheckCXXSourceCompiles)
list(JOIN MORVAKEN_STRICT_POSIX_FLAGS " " CMAKE_REQUIRED_FLAGS)
string(PREPEND CMAKE_REQUIRED_FLAGS "-stdlib=libc++ ")
set(CMAKE_REQUIRED_LINK_OPTIONS -stdlib=libc++)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles([[
#include <signal.h>
#include <unistd.h>
#include <wchar.h>
#include <string>
int main() {
  int fds[2];
  stack_t stack{};
  return pipe(fds) + sigaltstack(&stack, nullptr) + wcwidth(L'x') + static_cast<int>(std::string("x").size());
}
]] MORVAKEN_STRICT_POSIX_BUILDS)
check_cxx_source_compiles([[
#include <unistd.h>
int main() { int fds[2]; return pipe2(fds, 0); }
]] MORVAKEN_STRICT_POSIX_HAS_PIPE2)
check_cxx_source_compiles([[
#include <string.h>
int main() { return strchrnul("x", 'x') != nullptr; }
]] MORVAKEN_STRICT_POSIX_HAS_STRCHRNUL)
check_cxx_source_compiles([[
#include <ext/stdio_filebuf.h>
int main() { return 0; }
]] MORVAKEN_STRICT_POSIX_HAS_LIBSTDCXX_HEADER)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
unset(CMAKE_REQUIRED_QUIET)
if(NOT MORVAKEN_STRICT_POSIX_BUILDS)
  message(FATAL_ERROR "MORVAKEN_STRICT_POSIX: libc++ with POSIX declarations does not build "
                      "(is libc++-dev installed?)")
endif()
if(MORVAKEN_STRICT_POSIX_HAS_PIPE2 OR MORVAKEN_STRICT_POSIX_HAS_STRCHRNUL
   OR MORVAKEN_STRICT_POSIX_HAS_LIBSTDCXX_HEADER)
  message(FATAL_ERROR "MORVAKEN_STRICT_POSIX is not strict: glibc's pipe2 or strchrnul, or a "
                      "libstdc++ header, is still found")
endif()
