# Sanitizer builds: -DQX4_SANITIZE=address,undefined (with clang) compiles and
# links every target of the tree with those sanitizers. Qt itself is not
# instrumented, so the checks cover this project's code and its calls into Qt.
# A finding ends the program (no recovery), which fails the test that ran it.
set(QX4_SANITIZE "" CACHE STRING "Comma-separated -fsanitize= list for the whole build (empty: none)")
if(QX4_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(WARNING "QX4_SANITIZE is meant for clang; ${CMAKE_CXX_COMPILER_ID} may not support every check")
  endif()
  add_compile_options(-fsanitize=${QX4_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${QX4_SANITIZE})
  # The run-time options (halt on the first finding, leak suppressions) come
  # from the environment; .ci/run sets them.
endif()

# qx4_add_test_programs_target(): a target that builds every program the tests
# run and nothing else (no benchmarks, no packaging), for quick sanitizer runs.
# Collects the targets of the folders under tests/ with their dependencies.
function(qx4_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    qx4_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(qx4_add_test_programs_target prefix)
  get_property(subdirs DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  set(all)
  foreach(dir IN LISTS subdirs)
    string(FIND "${dir}/" "${prefix}/" at)
    if(at EQUAL 0)
      qx4_collect_targets(${dir} found)
      list(APPEND all ${found})
    endif()
  endforeach()
  add_custom_target(qx4_test_programs)
  if(all)
    add_dependencies(qx4_test_programs ${all})
  endif()
endfunction()
