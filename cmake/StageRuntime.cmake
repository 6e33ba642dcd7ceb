# Stages the shipped runtime files beside the programs (cmake -P, with SOURCE
# and DEST set). Language files and artwork always follow the source; the
# user's own files (settings, profiles, macros, fire modes) are only put in
# place when absent, so a rebuild never resets what the user changed.
file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(file IN LISTS files)
  set(target "${DEST}/${file}")
  if(file MATCHES "^(setting|macro|gun)/" AND EXISTS "${target}")
    continue()
  endif()
  get_filename_component(dir "${target}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${SOURCE}/${file}" "${target}" ONLY_IF_DIFFERENT)
endforeach()
