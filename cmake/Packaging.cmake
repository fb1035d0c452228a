# cpack (in the build folder) makes the packages from what `cmake --install` installs: a ZIP for
# Windows; for Linux, one Debian package for each install component, split as Debian splits a
# library and its programs.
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
    # The packages hold what this build installs where it was configured to install it, so they
    # come from a build configured with -DCMAKE_INSTALL_PREFIX=/usr: only then are the library in
    # the multiarch folder (GNUInstallDirs), the programs free of a run path and the unit's
    # ExecStart /usr/bin/zelkor-ctl. Packing a /usr/local build as /usr would keep none of that.
    set(CPACK_GENERATOR DEB)
    get_property(ZELKOR_COMPONENTS GLOBAL PROPERTY ZELKOR_COMPONENTS)
    get_property(ZELKOR_DEBIAN_PACKAGES GLOBAL PROPERTY ZELKOR_DEBIAN_PACKAGES)
    get_property(ZELKOR_DEBIAN_REVISION GLOBAL PROPERTY ZELKOR_DEBIAN_REVISION)
    # Each package's summary is the first line of its own description.
    unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
    set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL ${ZELKOR_COMPONENTS})
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZELKOR_DEBIAN_REVISION})
    set(CPACK_DEBIAN_PACKAGE_SOURCE zelkor)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    foreach(component package IN ZIP_LISTS ZELKOR_COMPONENTS ZELKOR_DEBIAN_PACKAGES)
        string(TOUPPER ${component} COMPONENT)
        set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${package})
    endforeach()

    # Dependencies from the libraries the binaries link (dpkg-shlibdeps), where libZelkor.so is
    # found in the build and left to the dependency on libzelkor1 at this very version.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/zelkor)
    set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

    set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
    set(CPACK_DEBIAN_LIBRARY_PACKAGE_SHLIBDEPS ON)
    set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "client library of the Zelkor RFID reader
libZelkor.so.1 talks to a Zelkor RFID access-control reader over UDP: it
reads the reader's version, serial number and settings, sets its clock,
channels and tag memory time, and collects and clears the transactions
the reader keeps. Its C interface has 16 functions and needs no Qt.")
    # Programs find libZelkor.so.1 through its shlibs entry, and the loader's cache learns of it
    # through dpkg's ldconfig trigger: no maintainer script calls ldconfig. cpack writes such
    # scripts for a library under /usr/lib unless the package names its own postinst and postrm;
    # these two names hold no file, so the package has neither.
    set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
    set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
    set(debian ${PROJECT_SOURCE_DIR}/packaging/debian)
    set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
        ${debian}/triggers ${debian}/no-maintainer-script/postinst
        ${debian}/no-maintainer-script/postrm)
    set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_STRICT_PERMISSION ON)

    set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
    set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)
    set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "client library of the Zelkor RFID reader - development files
The header zelkor/ZelkorDll.h and its companions, the libZelkor.so link,
a pkg-config file (zelkor) and a CMake package (find_package(Zelkor)
gives Zelkor::Zelkor), for building C and C++ programs against
libZelkor.so.1.")

    # The stores' client libraries are loaded when a store is opened, where dpkg-shlibdeps cannot
    # see them: SQLite for the default store, libpq for a postgresql:// one.
    set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_TOOLS_PACKAGE_SHLIBDEPS ON)
    set(CPACK_COMPONENT_TOOLS_DEPENDS library)
    set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS libsqlite3-0)
    set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS libpq5)
    set(CPACK_COMPONENT_TOOLS_DESCRIPTION "command line and emulator for the Zelkor RFID reader
zelkor-ctl reads and sets a Zelkor RFID access-control reader from the
command line and collects its transactions into an audit store (SQLite
or PostgreSQL), also as the systemd service zelkor-audit@ADDRESS, one
instance for each reader. zelkor-emu emulates a reader on the network,
for trying the tools and the library without one. Neither needs Qt.")

    # The wizard's font, Tahoma, comes with wine's fonts.
    set(CPACK_DEBIAN_WIZARD_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_WIZARD_PACKAGE_SHLIBDEPS ON)
    set(CPACK_COMPONENT_WIZARD_DEPENDS library)
    set(CPACK_DEBIAN_WIZARD_PACKAGE_DEPENDS fonts-wine)
    set(CPACK_COMPONENT_WIZARD_DESCRIPTION "commissioning wizard for the Zelkor RFID reader
zelkor-demo is a Qt window that takes a new Zelkor RFID access-control
reader through its commissioning in four steps: it connects to the reader,
reads its version and serial number and sets its clock, shows and changes
both RF channels' settings, and lists the reader's transactions live as
they arrive.")
endif()
include(CPack)
