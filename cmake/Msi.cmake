# The kit's Windows Installer package, made by cpack beside the ZIP and from the same install
# (cpack's External generator stages it, packaging/windows/msi-package.cmake lists the staged
# files into a .wxs and builds it with wixl): zelkor-<version>-<kit>.msi. Included by
# cmake/Packaging.cmake for the Windows kits.
# ZELKOR_MSI (cmake/Windows.cmake) turns it off.
if(NOT ZELKOR_MSI)
    return()
endif()
find_program(ZELKOR_WIXL wixl REQUIRED)

list(APPEND CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/windows/msi-package.cmake)
# One staged tree, as the ZIP holds it: the MSI installs everything the kit has.
set(CPACK_MONOLITHIC_INSTALL ON)

set(CPACK_ZELKOR_WIXL ${ZELKOR_WIXL})
set(CPACK_ZELKOR_MSI_TEMPLATE ${PROJECT_SOURCE_DIR}/packaging/windows/zelkor.wxs.in)
# The folder under Program Files and the name in the Start menu and the list of programs.
set(CPACK_ZELKOR_MSI_FOLDER "Zelkor SDK Demo")
# Each kit is a product of its own, with an upgrade code written once and never changed: a later
# MSI of the same kit replaces an installed one, and the two kits can be installed side by side
# on a 64-bit Windows (each with its own name in the Start menu).
if(ZELKOR_WINDOWS_KIT STREQUAL win64)
    set(CPACK_ZELKOR_MSI_ARCH x64)
    set(CPACK_ZELKOR_MSI_PROGRAM_FILES ProgramFiles64Folder)
    set(CPACK_ZELKOR_MSI_UPGRADE_CODE E82C3AE7-8F3D-44B9-8D3A-912FE5978D62)
    set(CPACK_ZELKOR_MSI_TITLE "Zelkor SDK Demo (64-bit)")
else()
    set(CPACK_ZELKOR_MSI_ARCH x86)
    set(CPACK_ZELKOR_MSI_PROGRAM_FILES ProgramFilesFolder)
    set(CPACK_ZELKOR_MSI_UPGRADE_CODE D19764BD-0CE0-43F7-BE16-9450BFA9083E)
    set(CPACK_ZELKOR_MSI_TITLE "Zelkor SDK Demo")
endif()
# The wizard's icon for the kit's entry in the list of programs, where the kit has the wizard.
if(TARGET zelkor-demo)
    get_target_property(zelkor_demo_build zelkor-demo BINARY_DIR)
    set(CPACK_ZELKOR_MSI_ICON ${zelkor_demo_build}/zelkor-demo.ico)
endif()
