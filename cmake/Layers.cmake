# One folder, one static library: the folders of the program's code and what
# each may use. A library's links are its rules: a file may include the
# headers of its own folder and of the libraries it links (directly or
# through another), Qt only where its library links Qt, and Qt's widgets and
# printing only where it links those. The build refuses any other include, and
# two files that include each other, before it compiles anything.

set(WIRBELBAHN_LAYERS "" CACHE INTERNAL "The libraries of the program's folders")

# wirbelbahn_library(<name> <source>... [LINKS <library>...])
# A static library of the sources in the current folder.
function(wirbelbahn_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKS")
  add_library(${name} STATIC ${arg_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  set(WIRBELBAHN_LAYERS ${WIRBELBAHN_LAYERS} ${name} CACHE INTERNAL "")
endfunction()

# The libraries a target links, directly and through others.
function(_wirbelbahn_links target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(links ${current} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(link IN LISTS links)
      if(NOT link IN_LIST seen)
        list(APPEND seen ${link})
        list(APPEND todo ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# After every folder's library is defined: writes the rules and makes every
# library wait for their check.
function(wirbelbahn_check_layers)
  set(rules "${PROJECT_BINARY_DIR}/layer-rules.cmake")
  set(content "set(layer_folders")
  set(sources "")
  foreach(layer IN LISTS WIRBELBAHN_LAYERS)
    get_target_property(dir ${layer} SOURCE_DIR)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${dir}")
    string(APPEND content " ${folder}")
    get_target_property(files ${layer} SOURCES)
    foreach(file IN LISTS files)
      if(file MATCHES "\\.(h|cpp)$")
        list(APPEND sources "${dir}/${file}")
      endif()
    endforeach()
  endforeach()
  string(APPEND content ")\n")
  foreach(layer IN LISTS WIRBELBAHN_LAYERS)
    get_target_property(dir ${layer} SOURCE_DIR)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${dir}")
    _wirbelbahn_links(${layer} links)
    set(may "")
    set(qt "")
    foreach(link IN LISTS links)
      if(link IN_LIST WIRBELBAHN_LAYERS)
        get_target_property(linked_dir ${link} SOURCE_DIR)
        file(RELATIVE_PATH linked "${PROJECT_SOURCE_DIR}" "${linked_dir}")
        list(APPEND may ${linked})
      elseif(link MATCHES "^Qt6::")
        list(APPEND qt ${link})
      endif()
    endforeach()
    if(NOT qt)
      set(qt NONE)
    endif()
    string(APPEND content "set(layer_${folder}_may ${may})\nset(layer_${folder}_qt ${qt})\n")
  endforeach()
  file(GENERATE OUTPUT "${rules}" CONTENT "${content}")
  set(stamp "${PROJECT_BINARY_DIR}/layers.checked")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DRULES=${rules} -DSTAMP=${stamp}
            -P "${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake"
    DEPENDS ${sources} "${rules}" "${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake"
    COMMENT "Checking what each folder includes"
    VERBATIM)
  add_custom_target(wirbelbahn_layers ALL DEPENDS "${stamp}")
  foreach(layer IN LISTS WIRBELBAHN_LAYERS)
    add_dependencies(${layer} wirbelbahn_layers)
  endforeach()
endfunction()
