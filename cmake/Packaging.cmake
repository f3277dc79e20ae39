# What a user installs, and the packages made from it.
include(GNUInstallDirs)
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

install(FILES ${MORVAKEN_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvaken)
set(CPACK_PACKAGE_CONTACT "MORVAKEN maintainers <morvaken@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "character editor for Eye of the Beholder II saved games")
set(CPACK_PACKAGE_DESCRIPTION
    "A full-screen terminal editor for the party members stored in the saved games of Eye of the Beholder II.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# dpkg-shlibdeps declares the ncursesw and C++ runtime packages the binary links against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
