# What a user installs, and the packages made from it.
include(GNUInstallDirs)
# Directories the install makes are 0755 whatever the umask: dpkg and lintian want that.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS morvaken RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(WIN32)
  # A .zip with morvaken.exe, the README, the licence and the manual as plain text, side by side:
  # the player puts morvaken.exe into the game's directory, so it is not in bin/. Only the `zip`
  # component goes into the package.
  set(MORVAKEN_MANUAL_TXT ${PROJECT_BINARY_DIR}/morvaken.txt)
  find_program(MORVAKEN_GROFF groff REQUIRED)
  # -P-cbou: plain characters, no escape sequences and no overstriking for bold or underline.
  add_custom_command(OUTPUT ${MORVAKEN_MANUAL_TXT}
    COMMAND ${MORVAKEN_GROFF} -man -Tutf8 -P-cbou ${MORVAKEN_MANPAGE} > ${MORVAKEN_MANUAL_TXT}
    DEPENDS ${MORVAKEN_MANPAGE} VERBATIM)
  add_custom_target(morvaken_manual ALL DEPENDS ${MORVAKEN_MANUAL_TXT})
  install(TARGETS morvaken RUNTIME DESTINATION . COMPONENT zip)
  install(FILES README.md LICENSE ${MORVAKEN_MANUAL_TXT} DESTINATION . COMPONENT zip)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};zip;/")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME morvaken-${PROJECT_VERSION}-windows)
  include(CPack)
  return()
endif()

# A packager names themselves here; the package's Maintainer field and its changelog use it.
set(MORVAKEN_MAINTAINER "The MORVAKEN authors <morvaken@example.org>"
    CACHE STRING "Maintainer of the Debian package, as: Name <address>")

# The Debian changelog (a native package: the project is its own upstream, so the version is the
# project's and the file is changelog.gz) and the machine-readable copyright file, from LICENSE.
# string(TIMESTAMP) honours SOURCE_DATE_EPOCH, for a reproducible package.
string(TIMESTAMP MORVAKEN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(MORVAKEN_PACKAGING_DIR ${PROJECT_BINARY_DIR}/packaging)
configure_file(packaging/changelog.in ${MORVAKEN_PACKAGING_DIR}/changelog @ONLY)
file(READ LICENSE licence_text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${licence_text}")
set(MORVAKEN_COPYRIGHT "${CMAKE_MATCH_1}")
# The terms are what follows the copyright line, each line indented and blank lines as " .".
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n+" "" licence_text "${licence_text}")
string(STRIP "${licence_text}" licence_text)
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " MORVAKEN_LICENSE_TERMS " ${licence_text}")
configure_file(packaging/copyright.in ${MORVAKEN_PACKAGING_DIR}/copyright @ONLY)

# The manual page and the changelog go in compressed as Debian wants: gzip -9, no name or time
# stamp in the header. The build tree keeps the plain page for man -l.
find_program(MORVAKEN_GZIP gzip REQUIRED)
set(MORVAKEN_MANPAGE_GZ ${MORVAKEN_PACKAGING_DIR}/morvaken.6.gz)
set(MORVAKEN_CHANGELOG_GZ ${MORVAKEN_PACKAGING_DIR}/changelog.gz)
add_custom_command(OUTPUT ${MORVAKEN_MANPAGE_GZ}
  COMMAND ${MORVAKEN_GZIP} -n -9 -c ${MORVAKEN_MANPAGE} > ${MORVAKEN_MANPAGE_GZ}
  DEPENDS ${MORVAKEN_MANPAGE} VERBATIM)
add_custom_command(OUTPUT ${MORVAKEN_CHANGELOG_GZ}
  COMMAND ${MORVAKEN_GZIP} -n -9 -c ${MORVAKEN_PACKAGING_DIR}/changelog > ${MORVAKEN_CHANGELOG_GZ}
  DEPENDS ${MORVAKEN_PACKAGING_DIR}/changelog VERBATIM)
add_custom_target(morvaken_docs ALL DEPENDS ${MORVAKEN_MANPAGE_GZ} ${MORVAKEN_CHANGELOG_GZ})

install(FILES ${MORVAKEN_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES README.md ${MORVAKEN_PACKAGING_DIR}/copyright ${MORVAKEN_CHANGELOG_GZ}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvaken)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${MORVAKEN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MORVAKEN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# One line per line of the Description field, none over 80 columns.
set(CPACK_PACKAGE_DESCRIPTION [[
A full-screen, keyboard-driven terminal editor for the party members in the
saved games of the computer role-playing game Eye of the Beholder II: names,
abilities, hit points, race and sex, class, alignment, levels, experience,
portrait and backpack. Only the first 2,089 bytes of a save are ever
rewritten, in place.]])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian's section games would want the binary in /usr/games, which is not on root's PATH nor
# where `cmake --install` puts it; the program is a tool beside the game, so utils and /usr/bin.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# dpkg-shlibdeps declares the ncursesw and C++ runtime packages the binary links against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
