# Fails unless the library's dynamic symbol table defines exactly the 16 functions of the
# reader library's contract and no other function.
# Usage: cmake -DNM=<nm> -DLIBRARY=<libZelkor.so> -P CheckExports.cmake
set(expected
    AskTransaction ClearTransactions DllStart DllStarted DllStop GetDumping GetRfChannelsStat
    GetTagMemTime GetVersionStr ReadSerial SetChannelActivity SetDateTime SetDumping SetReaderIp
    SetServerIp SetTagMemTime)

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()

set(functions)
set(others)
string(REPLACE "\n" ";" lines "${table}")
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) (.+)$")
        set(type "${CMAKE_MATCH_1}")
        set(name "${CMAKE_MATCH_2}")
        if(type MATCHES "^[TtWi]$")
            list(APPEND functions "${name}")
        else()
            list(APPEND others "${type} ${name}")
        endif()
    endif()
endforeach()

list(SORT functions)
list(SORT expected)
if(NOT functions STREQUAL expected)
    set(extra ${functions})
    list(REMOVE_ITEM extra ${expected})
    set(missing ${expected})
    if(functions)
        list(REMOVE_ITEM missing ${functions})
    endif()
    message(FATAL_ERROR "exported functions differ; not ours to export: ${extra}; missing: ${missing}")
endif()
list(LENGTH functions count)
message(STATUS "${count} functions exported; other defined symbols: ${others}")
