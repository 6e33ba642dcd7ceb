# Install layout (GNUInstallDirs) and the relative paths the programs use to
# find each other and their shipped files from wherever the prefix ends up.
include(GNUInstallDirs)

set(QX4_APP_ID org.qx4.Configurator)
set(QX4_APP_FOLDER qx4-configurator)
set(QX4_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/${QX4_APP_FOLDER})
set(QX4_INSTALL_UPDATERDIR ${CMAKE_INSTALL_LIBEXECDIR}/${QX4_APP_FOLDER})
# udev reads rules from lib/udev/rules.d below the prefix, whatever libdir is.
set(QX4_INSTALL_UDEVDIR lib/udev/rules.d)

# Relative paths between install folders, computed below a stand-in prefix
# (an absolute folder setting is used as it is).
function(qx4_relative_path out from to)
  foreach(var from to)
    if(NOT IS_ABSOLUTE "${${var}}")
      set(${var} "/prefix/${${var}}")
    endif()
  endforeach()
  file(RELATIVE_PATH rel "${from}" "${to}")
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()

qx4_relative_path(QX4_BIN_TO_DATA ${CMAKE_INSTALL_BINDIR} ${QX4_INSTALL_DATADIR})
qx4_relative_path(QX4_BIN_TO_UPDATER ${CMAKE_INSTALL_BINDIR} ${QX4_INSTALL_UPDATERDIR})
qx4_relative_path(QX4_BIN_TO_UDEV ${CMAKE_INSTALL_BINDIR} ${QX4_INSTALL_UDEVDIR})
qx4_relative_path(QX4_UPDATER_TO_DATA ${QX4_INSTALL_UPDATERDIR} ${QX4_INSTALL_DATADIR}/update)

set(QX4_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Qx4AppInfo.h.in ${QX4_GENERATED_DIR}/Qx4AppInfo.h @ONLY)
