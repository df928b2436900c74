# cmake -DCHECK=<CheckLayers.cmake> -DWORK=<scratch folder> -DRULES=<the build's rules>
#       -DSOURCE_DIR=<the source tree> -P layer_rules_test.cmake
#
# The include check refuses each kind of forbidden include in a small tree
# made here, names the file and what it includes, and passes the program's
# own tree under the rules the build derived from the libraries' links.
cmake_minimum_required(VERSION 3.25)

function(expect_refusal name expected)
  set(tree "${WORK}/${name}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DRULES=${tree}/rules.cmake -P ${CHECK}
                  RESULT_VARIABLE status ERROR_VARIABLE output)
  if(status EQUAL 0)
    message(FATAL_ERROR "${name}: the check let it pass")
  endif()
  string(FIND "${output}" "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${name}: expected \"${expected}\" in:\n${output}")
  endif()
endfunction()

# Three folders: base (no Qt), top (Qt's GUI, uses base), side (nothing).
function(make_tree name)
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/rules.cmake" "set(layer_folders base top side)
set(layer_base_may )
set(layer_base_qt NONE)
set(layer_top_may base)
set(layer_top_qt Qt6::Gui)
set(layer_side_may )
set(layer_side_qt NONE)
")
  file(WRITE "${tree}/base/a.h" "#pragma once\n#include <vector>\n")
  file(WRITE "${tree}/base/a.cpp" "#include \"base/a.h\"\n")
  file(WRITE "${tree}/top/b.h" "#pragma once\n#include \"base/a.h\"\n#include <QImage>\n")
  file(WRITE "${tree}/top/b.cpp" "#include \"top/b.h\"\n#include \"b.moc\"\n")
endfunction()

make_tree(allowed)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK}/allowed -DRULES=${WORK}/allowed/rules.cmake
                        -P ${CHECK}
                RESULT_VARIABLE status ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a tree within the rules was refused:\n${output}")
endif()

make_tree(upward)
file(APPEND "${WORK}/upward/base/a.cpp" "#include \"top/b.h\"\n")
expect_refusal(upward "base/a.cpp: includes \"top/b.h\", but base/ may use only:")

make_tree(sideways)
file(WRITE "${WORK}/sideways/side/c.cpp" "#include \"base/a.h\"\n")
expect_refusal(sideways "side/c.cpp: includes \"base/a.h\"")

make_tree(qt)
file(APPEND "${WORK}/qt/base/a.h" "#include <QString>\n")
expect_refusal(qt "base/a.h: includes <QString>, but base/ is free of Qt")

make_tree(widgets)
file(APPEND "${WORK}/widgets/top/b.cpp" "#include <QtWidgets/QWidget>\n")
expect_refusal(widgets "top/b.cpp: includes <QtWidgets/QWidget>")

make_tree(cycle)
file(WRITE "${WORK}/cycle/base/d.h" "#pragma once\n#include \"base/a.h\"\n")
file(APPEND "${WORK}/cycle/base/a.cpp" "#include \"base/d.h\"\n")
file(APPEND "${WORK}/cycle/base/d.h" "\n")
file(WRITE "${WORK}/cycle/base/d.cpp" "#include \"base/a.h\"\n")
file(APPEND "${WORK}/cycle/base/a.h" "#include \"base/d.h\"\n")
expect_refusal(cycle "base/a and base/d include each other")

# The program's own tree keeps its rules.
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DRULES=${RULES} -P ${CHECK}
                RESULT_VARIABLE status ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the program's tree breaks its rules:\n${output}")
endif()
