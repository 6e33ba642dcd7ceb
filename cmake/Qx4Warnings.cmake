# Compiler warnings for the project's own code: -Wall -Wextra on every target
# this tree defines. Qt and the system libraries come in through imported
# targets as system headers, so their warnings stay out of the list.
# QX4_WERROR makes each warning an error; CI builds with it, so that new
# warnings do not pile up.
option(QX4_WERROR "Treat compiler warnings in the project's code as errors" OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra)
  if(QX4_WERROR)
    add_compile_options(-Werror)
  endif()
endif()
