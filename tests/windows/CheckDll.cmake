# Fails unless objdump -p shows a 32-bit PE DLL that exports exactly the 16 functions under
# their plain names and imports nothing but Windows' own DLLs.
# Usage: cmake -DOBJDUMP=<i686-w64-mingw32-objdump> -DDLL=<Zelkor.dll> -P CheckDll.cmake
set(expected
    AskTransaction ClearTransactions DllStart DllStarted DllStop GetDumping GetRfChannelsStat
    GetTagMemTime GetVersionStr ReadSerial SetChannelActivity SetDateTime SetDumping SetReaderIp
    SetServerIp SetTagMemTime)
# Windows' own: what every installation has, so the DLL can be copied alone.
set(system_dlls kernel32.dll msvcrt.dll ws2_32.dll advapi32.dll user32.dll ntdll.dll)

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${DLL}")
endif()
if(NOT dump MATCHES "file format pei-i386")
    message(FATAL_ERROR "${DLL} is not a 32-bit PE file")
endif()

string(REPLACE "\n" ";" lines "${dump}")
set(in_names FALSE)
set(exports)
set(imports)
foreach(line IN LISTS lines)
    if(line MATCHES "DLL Name: (.+)$")
        string(TOLOWER "${CMAKE_MATCH_1}" name)
        list(APPEND imports "${name}")
    elseif(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
        set(in_names TRUE)
    elseif(in_names AND line MATCHES "^\t\\[ *[0-9]+\\] (.+)$")
        list(APPEND exports "${CMAKE_MATCH_1}")
    elseif(in_names)
        set(in_names FALSE)
    endif()
endforeach()

list(SORT exports)
list(SORT expected)
if(NOT exports STREQUAL expected)
    message(FATAL_ERROR "exports differ from the 16 plain names: ${exports}")
endif()
set(foreign ${imports})
list(REMOVE_ITEM foreign ${system_dlls})
if(foreign)
    message(FATAL_ERROR "imports DLLs that Windows does not have: ${foreign}")
endif()
message(STATUS "pei-i386, exports: ${exports}; imports: ${imports}")
