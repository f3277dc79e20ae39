# The folders of src/ are layers, and a layer sees only the layers below it: an include that points
# up or sideways fails to compile. Sources include by layer ("screen/drawing.h"), so the layer folder
# must be found under an include directory; src/ itself is never one. Each layer's target instead
# gets an include root of its own in the build tree, holding nothing but a link named after the
# layer, and passes it on to whatever links it. A target thus finds "saves/..." only when it
# links morvaken_saves, which target_link_libraries allows only for the layers above saves.
#
#   morvaken_layer_root(<target> <PUBLIC|INTERFACE> <layer> [ENTRIES <name>...])
#
# The link is to the current source folder; with ENTRIES the root's <layer> folder is a real one
# holding links to just those names of it (the platform shows platform.h and the one platform
# folder this build compiles, not its siblings; the web build's shows posix/ too, for its files).
function(morvaken_layer_root target scope layer)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "ENTRIES")
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  if(arg_ENTRIES)
    file(MAKE_DIRECTORY ${root}/${layer})
    foreach(entry IN LISTS arg_ENTRIES)
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${entry} ${root}/${layer}/${entry} SYMBOLIC)
    endforeach()
  else()
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${layer} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
