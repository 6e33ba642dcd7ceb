# Adds every direct sub-folder of DIR that has a CMakeLists.txt, in name order.
# Targets may refer to libraries of folders added later: CMake resolves link
# names when it generates the build, not when a folder is read.
function(qx4_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()
