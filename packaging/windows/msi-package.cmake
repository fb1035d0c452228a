# Run by cpack's External generator (cmake/Msi.cmake) once it has staged the kit's install in
# CPACK_TEMPORARY_DIRECTORY: every staged file becomes a component of its own in the same folder
# under Program Files as in the ZIP, the wizard (where the kit has it) gets its Start-menu
# shortcut, and wixl builds <CPACK_PACKAGE_FILE_NAME>.msi, which cpack then copies beside the ZIP.
cmake_minimum_required(VERSION 3.22)

set(stage ${CPACK_TEMPORARY_DIRECTORY})
set(wizard bin/zelkor-demo.exe)
# wixl's -a x64 alone leaves the components 32-bit, and a 64-bit package's components in the
# 64-bit Program Files must be 64-bit ones (Windows Installer's validation rule ICE80).
set(win64 "")
if(CPACK_ZELKOR_MSI_ARCH STREQUAL x64)
    set(win64 " Win64=\"yes\"")
endif()

# xml_attribute(OUT TEXT): TEXT made safe inside a double-quoted XML attribute.
function(xml_attribute out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# msi_folder(RELATIVE DIRECTORY_ID INDENT): the staged folder RELATIVE ("" for the top) as WiX
# elements, appended to the global properties zelkor_tree and zelkor_refs. Identifiers are
# digests of the staged paths, so the same file has the same identifiers in every build; wixl
# derives each file's component's GUID from its key path in the same way.
function(msi_folder relative directory_id indent)
    # The folder is a component of its own, so that the removal takes it away once it is empty,
    # a folder that holds only folders too (wine's msiexec removes no other).
    string(MD5 digest "${relative}/")
    string(UUID guid NAMESPACE ${CPACK_ZELKOR_MSI_UPGRADE_CODE} NAME "folder ${relative}" TYPE SHA1
           UPPER)
    string(CONCAT element "${indent}<Component Id=\"k${digest}\" Guid=\"${guid}\"${win64}>\n"
                  "${indent}  <CreateFolder/>\n" "${indent}</Component>\n")
    set_property(GLOBAL APPEND_STRING PROPERTY zelkor_tree "${element}")
    set_property(GLOBAL APPEND_STRING PROPERTY zelkor_refs "      <ComponentRef Id=\"k${digest}\"/>\n")
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${stage}/${relative} ${stage}/${relative}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(relative STREQUAL "")
            set(path ${child})
        else()
            set(path ${relative}/${child})
        endif()
        string(MD5 digest "${path}")
        xml_attribute(name "${child}")
        if(IS_DIRECTORY ${stage}/${path})
            set_property(GLOBAL APPEND_STRING PROPERTY zelkor_tree
                         "${indent}<Directory Id=\"d${digest}\" Name=\"${name}\">\n")
            msi_folder("${path}" d${digest} "${indent}  ")
            set_property(GLOBAL APPEND_STRING PROPERTY zelkor_tree "${indent}</Directory>\n")
            continue()
        endif()
        # wixl finds a file by its path from the .wxs's folder, never by an absolute one.
        file(RELATIVE_PATH source ${CPACK_TOPLEVEL_DIRECTORY} ${stage}/${path})
        xml_attribute(source "${source}")
        set(element "${indent}<Component Id=\"c${digest}\" Guid=\"*\"${win64}>\n")
        string(APPEND element "${indent}  <File Id=\"f${digest}\" Name=\"${name}\" "
                              "Source=\"${source}\" KeyPath=\"yes\"/>\n")
        if(path STREQUAL wizard)
            # Not advertised: a plain link to the program, removed with it.
            xml_attribute(title "${CPACK_ZELKOR_MSI_TITLE}")
            string(APPEND element
                   "${indent}  <Shortcut Id=\"WizardShortcut\" Directory=\"ProgramMenuFolder\" "
                   "Name=\"${title}\" Description=\"Commission a Zelkor reader\" "
                   "Target=\"[#f${digest}]\" WorkingDirectory=\"${directory_id}\"/>\n")
        endif()
        string(APPEND element "${indent}</Component>\n")
        set_property(GLOBAL APPEND_STRING PROPERTY zelkor_tree "${element}")
        set_property(GLOBAL APPEND_STRING PROPERTY zelkor_refs
                     "      <ComponentRef Id=\"c${digest}\"/>\n")
    endforeach()
endfunction()

set_property(GLOBAL PROPERTY zelkor_tree "")
set_property(GLOBAL PROPERTY zelkor_refs "")
msi_folder("" INSTALLDIR "          ")
get_property(MSI_TREE GLOBAL PROPERTY zelkor_tree)
get_property(MSI_COMPONENT_REFS GLOBAL PROPERTY zelkor_refs)
if(NOT MSI_TREE MATCHES "<File ")
    message(FATAL_ERROR "Nothing staged in ${stage} for the MSI")
endif()
string(STRIP "${MSI_TREE}" MSI_TREE)
string(STRIP "${MSI_COMPONENT_REFS}" MSI_COMPONENT_REFS)
set(MSI_TREE "          ${MSI_TREE}")
set(MSI_COMPONENT_REFS "      ${MSI_COMPONENT_REFS}")

foreach(field TITLE FOLDER UPGRADE_CODE PROGRAM_FILES)
    xml_attribute(MSI_${field} "${CPACK_ZELKOR_MSI_${field}}")
endforeach()
xml_attribute(MSI_VERSION "${CPACK_PACKAGE_VERSION}")
xml_attribute(MSI_MANUFACTURER "${CPACK_PACKAGE_VENDOR}")
xml_attribute(MSI_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}")
xml_attribute(MSI_CONTACT "${CPACK_PACKAGE_CONTACT}")
# The wizard's icon for the entry in the list of programs (cmake/Msi.cmake names it).
set(MSI_ICON "")
if(CPACK_ZELKOR_MSI_ICON AND EXISTS ${stage}/${wizard})
    file(RELATIVE_PATH icon ${CPACK_TOPLEVEL_DIRECTORY} ${CPACK_ZELKOR_MSI_ICON})
    xml_attribute(icon "${icon}")
    string(CONCAT MSI_ICON "    <Icon Id=\"zelkor_demo.ico\" SourceFile=\"${icon}\"/>\n"
                  "    <Property Id=\"ARPPRODUCTICON\" Value=\"zelkor_demo.ico\"/>")
endif()
set(wxs ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.wxs)
configure_file(${CPACK_ZELKOR_MSI_TEMPLATE} ${wxs} @ONLY)

set(msi ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)
file(REMOVE ${msi})
execute_process(COMMAND ${CPACK_ZELKOR_WIXL} -a ${CPACK_ZELKOR_MSI_ARCH} -o ${msi} ${wxs}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
# wixl says "unimplemented" of what it leaves out and still succeeds: that is a failure here.
if(NOT status EQUAL 0 OR NOT EXISTS ${msi} OR output MATCHES "unimplemented|WARNING")
    message(FATAL_ERROR "wixl failed (${status}) on ${wxs}:\n${output}")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${msi})
