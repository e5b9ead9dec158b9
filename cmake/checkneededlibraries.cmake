# cmake -DPROGRAM=<file> -DREADELF=<readelf> -P checkneededlibraries.cmake
# Fails when the program names a library among its needed ones that it must load at first use.
execute_process(COMMAND "${READELF}" -d "${PROGRAM}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE read)
if(NOT read EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} could not be read")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[(libcrypto|libssl|libcurl|libxml2|libbz2)[^]]*\\]" offences "${dynamic}")
if(offences)
    list(JOIN offences "\n" listed)
    message(FATAL_ERROR "${PROGRAM} names libraries it loads at their first use:\n${listed}")
endif()
