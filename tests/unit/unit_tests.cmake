# The unit tests, one list for every build that runs them: the native one (tests/CMakeLists.txt),
# Windows under Wine (tests/windows) and the web under node (tests/webunit).
set(MORVAKEN_UNIT_TESTS
  backpack_typing_test.cpp
  backup_posix_test.cpp
  backup_test.cpp
  changed_store_test.cpp
  choice_lists_test.cpp
  codec_test.cpp
  colours_test.cpp
  command_line_test.cpp
  console_test.cpp
  cp437_test.cpp
  cycle_test.cpp
  drawing_test.cpp
  edit_character_test.cpp
  equipment_test.cpp
  file_name_test.cpp
  head_store_test.cpp
  help_text_test.cpp
  help_window_test.cpp
  input_test.cpp
  keys_test.cpp
  line_editor_test.cpp
  link_chain_test.cpp
  names_test.cpp
  navigation_test.cpp
  notices_test.cpp
  parse_number_test.cpp
  picker_help_test.cpp
  picker_test.cpp
  pointer_test.cpp
  printable_test.cpp
  save_file_test.cpp
  save_names_test.cpp
  sheet_test.cpp
  size_notice_test.cpp
  spellbook_test.cpp
  spoken_test.cpp
  store_check_test.cpp
  terminal_core_test.cpp
  value_names_test.cpp
  window_choices_test.cpp)
# What needs the POSIX file system (chmod 0444, mkfifo, running as user 65534, the POSIX file
# access): left out where the files are Windows'.
set(MORVAKEN_POSIX_UNIT_TESTS
  backup_posix_test.cpp
  link_chain_test.cpp
  notices_test.cpp
  picker_test.cpp
  save_file_test.cpp)
list(TRANSFORM MORVAKEN_UNIT_TESTS PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(TRANSFORM MORVAKEN_POSIX_UNIT_TESTS PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
