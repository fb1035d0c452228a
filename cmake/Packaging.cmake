# cpack (in the build folder) makes one package for each platform from what `cmake --install`
# installs: a ZIP for Windows, a Debian package for Linux.
set(CPACK_PACKAGE_NAME zelkor)
set(CPACK_PACKAGE_VENDOR "Zelkor SDK Demo")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Commissioning tool, command line, emulator and library for a Zelkor RFID reader")
set(CPACK_PACKAGE_CONTACT "Zelkor SDK Demo maintainers <maintainers@users.noreply.example>")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    # Zelkor.dll, its import library and .def, the header, zelkor-ctl.exe and zelkor-emu.exe.
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME ${ZELKOR_WINDOWS_KIT})
    # And the same files as an MSI.
    include(${CMAKE_CURRENT_LIST_DIR}/Msi.cmake)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    # Dependencies from the libraries the programs link (dpkg-shlibdeps); libZelkor.so is the
    # package's own.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/zelkor)
    set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
    # The stores' client libraries are loaded when a store is opened, where dpkg-shlibdeps cannot
    # see them: SQLite for the default store, libpq for a postgresql:// one. The wizard's font,
    # Tahoma, comes with wine's fonts.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqlite3-0, fonts-wine")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libpq5")
endif()
include(CPack)
