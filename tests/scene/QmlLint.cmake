# qmllint over the scene as it is built (the copies beside each folder's
# qmldir, so the folder imports resolve as at run time). Every warning fails,
# except the shapes qmllint 6.4 reports for sound code:
#   - methods of JavaScript arrays ("push" not found on type "void*" or
#     "QVariantList"): it does not know the array prototype;
#   - members of items handed over as `Item` or returned by Repeater.itemAt(),
#     which it sees only as QQuickItem;
#   - Object.prototype, which it takes for a method.
# Context properties (ui_View, ui_Ctl) are reached unqualified by design.
#   cmake -DQMLLINT=... -DSCENE_DIR=<build>/src/scene/modules/qml -P QmlLint.cmake
file(GLOB documents RELATIVE ${SCENE_DIR} ${SCENE_DIR}/main ${SCENE_DIR}/*/*.qml)
execute_process(COMMAND ${QMLLINT} --unqualified disable --json - ${documents}
  WORKING_DIRECTORY ${SCENE_DIR} OUTPUT_VARIABLE report ERROR_VARIABLE errors RESULT_VARIABLE status)
if(report STREQUAL "")
  message(FATAL_ERROR "qmllint gave no report (exit ${status}): ${errors}")
endif()

set(tolerated [[not found on type "(void\*|QVariantList|QQuickItem)"|You cannot access "prototype"]])
set(failures 0)
string(JSON fileCount LENGTH "${report}" files)
math(EXPR lastFile "${fileCount} - 1")
foreach(f RANGE ${lastFile})
  string(JSON name GET "${report}" files ${f} filename)
  string(JSON success GET "${report}" files ${f} success)
  string(JSON warningCount LENGTH "${report}" files ${f} warnings)
  if(NOT success AND warningCount EQUAL 0)
    message(SEND_ERROR "${name}: qmllint failed without a warning")
    math(EXPR failures "${failures} + 1")
  endif()
  if(warningCount EQUAL 0)
    continue()
  endif()
  math(EXPR lastWarning "${warningCount} - 1")
  foreach(w RANGE ${lastWarning})
    string(JSON type GET "${report}" files ${f} warnings ${w} type)
    string(JSON text GET "${report}" files ${f} warnings ${w} message)
    string(JSON line ERROR_VARIABLE noLine GET "${report}" files ${f} warnings ${w} line)
    if(NOT type MATCHES "^(warning|critical)$" OR text MATCHES "${tolerated}")
      continue()
    endif()
    message(SEND_ERROR "${name}:${line}: ${text}")
    math(EXPR failures "${failures} + 1")
  endforeach()
endforeach()
list(LENGTH documents documentCount)
if(failures GREATER 0)
  message(FATAL_ERROR "qmllint: ${failures} warning(s) in ${documentCount} documents")
endif()
message(STATUS "qmllint: ${documentCount} documents clean")
