# Runs a test program under a fontconfig file of its own, from a folder of its own (a hard link
# to the program: the tests keep files in the program's folder).
#   cmake -DPROGRAM=<program> -DFOLDER=<folder> -DFONTCONFIG=<fonts.conf> -DFONT=<family>
#         -DFILTER=<googletest filter> -P runwithfonts.cmake
# Fails when the font is not installed (the run would otherwise test the usual font again).
set(ENV{FONTCONFIG_FILE} "${FONTCONFIG}")
set(ENV{LEDGORA_EXPECTED_FONT} "${FONT}")
find_program(FC_MATCH fc-match)
if(FC_MATCH)
    execute_process(COMMAND ${FC_MATCH} -f "%{family}" sans-serif OUTPUT_VARIABLE family)
    if(NOT family MATCHES "${FONT}")
        message(FATAL_ERROR "The font \"${FONT}\" is not installed (fontconfig gives \"${family}\" "
            "for sans-serif); scripts/install-deps.sh installs it.")
    endif()
endif()
get_filename_component(name "${PROGRAM}" NAME)
file(MAKE_DIRECTORY "${FOLDER}")
file(REMOVE "${FOLDER}/${name}")
file(CREATE_LINK "${PROGRAM}" "${FOLDER}/${name}" COPY_ON_ERROR)
execute_process(COMMAND "${FOLDER}/${name}" "--gtest_filter=${FILTER}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name} under \"${FONT}\" failed (${result}).")
endif()
