# What "cmake --install" puts where, and the Debian package "cpack -G DEB" makes.
# The programs' own install rules sit with their targets; this file installs
# the shipped data and the desktop files.
set(QX4_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging/linux)

# Shipped runtime files: read only once installed; each user's copy is seeded
# from them on the first start.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/runtime/modules DESTINATION ${QX4_INSTALL_DATADIR}
        PATTERN ".gitkeep" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/runtime/update/data.bin DESTINATION ${QX4_INSTALL_DATADIR}/update)

install(FILES ${QX4_PACKAGING_DIR}/70-qx4.rules DESTINATION ${QX4_INSTALL_UDEVDIR})
install(FILES ${QX4_PACKAGING_DIR}/${QX4_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QX4_PACKAGING_DIR}/${QX4_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QX4_PACKAGING_DIR}/icons/${QX4_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${QX4_PACKAGING_DIR}/icons/${size}/${QX4_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_PACKAGE_NAME qx4-configurator)
set(CPACK_PACKAGE_VENDOR "QX4 configurator developers")
set(CPACK_PACKAGE_CONTACT "QX4 configurator developers <qx4-configurator@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configurator for the QX4 USB gaming mouse")
set(CPACK_PACKAGE_DESCRIPTION "Sets the DPI stages, report rate, lighting, button functions, macros and profiles of the QX4 USB gaming mouse, and updates its firmware.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The library packages come from the programs' links; the QML modules the
# scene imports are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qml6-module-qtquick, qt6-qpa-plugins")
# udev picks up the rule at once; hidraw nodes of a mouse already plugged in
# get the access when udev looks at them again.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${QX4_PACKAGING_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
