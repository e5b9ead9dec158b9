# Fails when the program needs a library that only the chart window uses or one it loads at its
# first use (libcrypto, libssl, libcurl, libxml2, libbz2): its start would map and relocate it. Also
# fails when the chart window's module is not beside the program or needs more than Qt and the C
# and C++ runtimes.
#   cmake -DREADELF=<readelf> -DPROGRAM=<ledgora> -DMODULE=<libledgora_charts.so>
#         -P checkprogramlibraries.cmake

# The libraries a binary names as needed (its NEEDED entries), into <out>.
function(needed_libraries binary out)
    execute_process(COMMAND "${READELF}" -d "${binary}" OUTPUT_VARIABLE dynamic
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "readelf could not read ${binary}")
    endif()
    string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" entries "${dynamic}")
    list(TRANSFORM entries REPLACE "Shared library: \\[([^]]*)\\]" "\\1")
    set(${out} ${entries} PARENT_SCOPE)
endfunction()

needed_libraries("${PROGRAM}" program)
set(firstUse ${program})
list(FILTER firstUse INCLUDE REGEX "^lib(crypto|ssl|curl|xml2|bz2)\\.")
if(firstUse)
    list(JOIN firstUse " " text)
    message(FATAL_ERROR "${PROGRAM} names libraries it loads at their first use: ${text}")
endif()
list(FILTER program INCLUDE REGEX "^lib(Qt6Charts|Qt6OpenGL|Qt6OpenGLWidgets|ledgora_charts)\\.")
if(program)
    list(JOIN program " " text)
    message(FATAL_ERROR "${PROGRAM} needs what only the chart window should load: ${text}")
endif()

get_filename_component(programFolder "${PROGRAM}" DIRECTORY)
get_filename_component(moduleFolder "${MODULE}" DIRECTORY)
if(NOT programFolder STREQUAL moduleFolder OR NOT EXISTS "${MODULE}")
    message(FATAL_ERROR "The chart window's module ${MODULE} is not beside ${PROGRAM}")
endif()
needed_libraries("${MODULE}" module)
list(FILTER module EXCLUDE REGEX "^lib(Qt6[A-Za-z]*|stdc\\+\\+|gcc_s|c|m)\\.so")
if(module)
    list(JOIN module " " text)
    message(FATAL_ERROR "The chart window's module needs more than Qt: ${text}")
endif()
