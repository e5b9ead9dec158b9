# Common settings for every library, program and test of the project.

set(LEDGORA_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A test fixture in an anonymous namespace reads to GCC as a header's type once the unity
    # build includes its file.
    list(APPEND LEDGORA_WARNINGS -Wno-subobject-linkage)
endif()

# Unity build. A library or test program compiles its sources in batches: each batch is one
# translation unit that includes the sources of the batch, so the Qt and googletest headers are
# read once per batch rather than once per source. The batch files include the sources by paths
# relative to the build folder, so that ccache (with CCACHE_BASEDIR set to the checkout) finds
# the same compilations in another checkout of the same commit. Files of one target therefore
# keep their file-local names (anonymous namespaces) apart. Off: every source compiles alone.
option(LEDGORA_UNITY_BUILD "Compile the sources of each library and test program in batches" ON)
# The batch size was measured on a cold build: merging a work area's batches of 12 into one
# translation unit took 20-55 % less compile time (each unit reads the Qt and googletest headers
# and compiles the inline code they bring once), at up to about 1.2 GB of memory per unit.
set(LEDGORA_UNITY_BATCH_SIZE 48 CACHE STRING "Most sources per translation unit of the unity build")

# ledgora_unity_sources(<name> <out-var> <sources...>)
# The sources to give add_library/add_executable: the batch files, and the sources themselves
# marked as not compiled on their own (so that IDEs still see them). The sources are
# spread evenly over as few batches as the batch size allows.
function(ledgora_unity_sources name out)
    if(NOT LEDGORA_UNITY_BUILD)
        set(${out} ${ARGN} PARENT_SCOPE)
        return()
    endif()
    set(compiled 0)
    foreach(source IN LISTS ARGN)
        if(source MATCHES "\\.cpp$")
            math(EXPR compiled "${compiled} + 1")
        endif()
    endforeach()
    set(perBatch ${compiled})
    if(LEDGORA_UNITY_BATCH_SIZE GREATER 0 AND compiled GREATER LEDGORA_UNITY_BATCH_SIZE)
        math(EXPR batches "(${compiled} + ${LEDGORA_UNITY_BATCH_SIZE} - 1) / ${LEDGORA_UNITY_BATCH_SIZE}")
        math(EXPR perBatch "(${compiled} + ${batches} - 1) / ${batches}")
    endif()
    set(result)
    set(batch "")
    set(count 0)
    set(index 0)
    set(sources ${ARGN})
    list(LENGTH sources remaining)
    foreach(source IN LISTS sources)
        math(EXPR remaining "${remaining} - 1")
        get_filename_component(path "${source}" ABSOLUTE)
        list(APPEND result "${source}")
        if(path MATCHES "\\.cpp$")
            set_source_files_properties("${source}" PROPERTIES HEADER_FILE_ONLY ON)
            file(RELATIVE_PATH relative "${CMAKE_CURRENT_BINARY_DIR}/${name}_unity" "${path}")
            string(APPEND batch "#include \"${relative}\"\n")
            math(EXPR count "${count} + 1")
        endif()
        if(count GREATER 0 AND (count EQUAL perBatch OR remaining EQUAL 0))
            set(file "${CMAKE_CURRENT_BINARY_DIR}/${name}_unity/batch${index}.cpp")
            file(CONFIGURE OUTPUT "${file}" CONTENT "${batch}" @ONLY)
            list(APPEND result "${file}")
            set(batch "")
            set(count 0)
            math(EXPR index "${index} + 1")
        endif()
    endforeach()
    # Batches left from a larger count (another batch size, sources removed) go.
    file(GLOB made "${CMAKE_CURRENT_BINARY_DIR}/${name}_unity/batch*.cpp")
    foreach(file IN LISTS made)
        if(NOT file IN_LIST result)
            file(REMOVE "${file}")
        endif()
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# ledgora_moc(<name> <sources...>)
# Runs moc over the target's headers that declare a meta-object (Q_OBJECT, Q_GADGET,
# Q_NAMESPACE): a header among the sources or beside a source. The source of such a header
# includes moc's output as its last line (`#include "moc_<name>.cpp"`), so the meta-object code
# is compiled with the source; the output goes to <name>_moc in the target's build folder, which
# is on the target's include path, and the generated files are recorded in the target's
# LEDGORA_MOC_OUTPUTS. moc reads the header alone, without an include path: following the
# header's includes (the Qt headers) cost about half a second per header and wrote nothing
# different for the project's classes (a class that needs a type of a Qt header that moc would
# have named, such as QTextCursor for a text document's properties, includes it in its source).
# So the output depends on the header and moc only.
function(ledgora_moc name)
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/${name}_moc")
    set(outputs)
    set(done)
    foreach(source IN LISTS ARGN)
        get_filename_component(path "${source}" ABSOLUTE)
        string(REGEX REPLACE "\\.cpp$" ".h" header "${path}")
        if(NOT header MATCHES "\\.h$" OR header IN_LIST done OR NOT EXISTS "${header}")
            continue()
        endif()
        list(APPEND done "${header}")
        file(STRINGS "${header}" found LIMIT_COUNT 1
            REGEX "(^|[^A-Za-z0-9_])Q_(OBJECT|GADGET|NAMESPACE)([^A-Za-z0-9_]|$)")
        if(NOT found)
            continue()
        endif()
        get_filename_component(base "${header}" NAME_WE)
        set(output "${folder}/moc_${base}.cpp")
        if(output IN_LIST outputs)
            message(FATAL_ERROR "${name}: two headers named ${base}.h declare meta-objects")
        endif()
        file(RELATIVE_PATH shown "${PROJECT_SOURCE_DIR}" "${header}")
        add_custom_command(OUTPUT "${output}"
            COMMAND Qt6::moc "${header}" -o "${output}"
            DEPENDS "${header}" Qt6::moc
            COMMENT "moc ${shown}"
            VERBATIM)
        list(APPEND outputs "${output}")
    endforeach()
    if(outputs)
        set_source_files_properties(${outputs} PROPERTIES HEADER_FILE_ONLY ON)
        target_sources(${name} PRIVATE ${outputs})
        target_include_directories(${name} PRIVATE "${folder}")
    endif()
    set_target_properties(${name} PROPERTIES LEDGORA_MOC_OUTPUTS "${outputs}")
endfunction()

# Library groups. The libraries of one work area (the first folder below the checkout) are
# compiled together, those with windows (a "ui" folder or a name ending in _ui) apart from the
# others: each library stays a target of its own, with its dependencies, resources and moc step,
# but its sources are compiled in the batches of its group's library, which every member links.
# Most libraries have fewer sources than a batch, and each batch reads the Qt headers once: a
# library per batch paid that reading for a few sources. The group links what its members link,
# so a program that links one member gets what the group's batches need. Off: each library
# compiles its own sources (in batches of its own when LEDGORA_UNITY_BUILD is on).
option(LEDGORA_LIBRARY_GROUPS "Compile the libraries of each work area together" ON)

# ledgora_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
function(ledgora_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    if(LEDGORA_LIBRARY_GROUPS AND LEDGORA_UNITY_BUILD)
        file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
        string(REGEX REPLACE "/.*$" "" area "${relative}")
        if(relative MATCHES "(^|/)ui(/|$)" OR name MATCHES "_ui$")
            set(group ${area}_ui_group)
        else()
            set(group ${area}_group)
        endif()
        set(kept)
        set(compiled)
        foreach(source IN LISTS ARG_SOURCES)
            get_filename_component(path "${source}" ABSOLUTE)
            list(APPEND kept "${source}")
            if(path MATCHES "\\.cpp$")
                set_source_files_properties("${source}" PROPERTIES HEADER_FILE_ONLY ON)
                list(APPEND compiled "${path}")
            endif()
        endforeach()
        add_library(${name} STATIC ${kept})
        set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
        set_property(GLOBAL APPEND PROPERTY LEDGORA_LIBRARY_GROUP_NAMES ${group})
        set_property(GLOBAL APPEND PROPERTY LEDGORA_LIBRARY_GROUP_${group}_MEMBERS ${name})
        set_property(GLOBAL APPEND PROPERTY LEDGORA_LIBRARY_GROUP_${group}_SOURCES ${compiled})
        target_link_libraries(${name} PUBLIC ${group})
    else()
        ledgora_unity_sources(${name} sources ${ARG_SOURCES})
        add_library(${name} STATIC ${sources})
    endif()
    ledgora_moc(${name} ${ARG_SOURCES})
    # The tests' own support libraries (fixtures, stand-in servers) compile like the test
    # programs, without optimisation.
    if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
        target_compile_options(${name} PRIVATE -O0)
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    ledgora_target_defaults(${name})
endfunction()

# ledgora_library_groups(): makes the groups' libraries; called once, after every folder was read.
# A group's batches compile with what each member's own sources would compile with (read through
# generator expressions, so that what was added to a member after its ledgora_library call and the
# imported targets of the member's folder count), and the group links its members, so that a
# program linking one member gets everything the group's batches use.
function(ledgora_library_groups)
    get_property(groups GLOBAL PROPERTY LEDGORA_LIBRARY_GROUP_NAMES)
    list(REMOVE_DUPLICATES groups)
    foreach(group IN LISTS groups)
        get_property(members GLOBAL PROPERTY LEDGORA_LIBRARY_GROUP_${group}_MEMBERS)
        get_property(sources GLOBAL PROPERTY LEDGORA_LIBRARY_GROUP_${group}_SOURCES)
        ledgora_unity_sources(${group} batches ${sources})
        add_library(${group} STATIC ${batches})
        foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
            set(values)
            foreach(member IN LISTS members)
                list(APPEND values "$<TARGET_PROPERTY:${member},${property}>")
            endforeach()
            list(JOIN values ";" joined)
            set_property(TARGET ${group} PROPERTY ${property} "$<REMOVE_DUPLICATES:${joined}>")
        endforeach()
        target_link_libraries(${group} PRIVATE ${members})
        # A member's sources include the moc output of their headers, so the batches wait for
        # the members' moc steps.
        foreach(member IN LISTS members)
            get_target_property(outputs ${member} LEDGORA_MOC_OUTPUTS)
            if(outputs)
                set_property(SOURCE ${batches} APPEND PROPERTY OBJECT_DEPENDS ${outputs})
            endif()
        endforeach()
    endforeach()
endfunction()

function(ledgora_target_defaults name)
    target_compile_options(${name} PRIVATE ${LEDGORA_WARNINGS})
    target_compile_definitions(${name} PRIVATE QT_RESTRICTED_CAST_FROM_ASCII
        LEDGORA_VERSION="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0${PROJECT_VERSION_PATCH}")
endfunction()

# How CTest sees the tests. Per case (the default): every googletest case is a CTest test of its
# own, found when CTest starts, so `ctest -R Suite.Case` runs one case; each case then starts the
# program and the embedded database engine anew. Per program (what CI uses, much cheaper): CTest
# runs a test program as a whole, or in parts side by side, and the program starts once for all
# its cases; run one case with `<program> --gtest_filter=Suite.Case`.
option(LEDGORA_TESTS_PER_PROGRAM "Register each test program (or each part of it) with CTest instead of each test case" OFF)

# Test programs. The tests of one work area (the first folder below tests/) are compiled into one
# program, a non-UI and a UI one (`<area>_test`, `<area>_uitest`): each compilation reads the Qt
# and googletest headers once, so a program per folder or per window paid that reading, its link
# and its moc step again for a few sources. The sources of an area are batched together as a
# library's are: file-local names (anonymous namespaces, static functions, fixtures) must differ
# between the test files of one area.
option(LEDGORA_TEST_GROUPS "Compile the tests of each work area into one program" ON)

# ledgora_test(<name> SOURCES ... DEPS ... [UI] [APART] [EXPORTS] [SHARDS <n>]
#              [DEFINITIONS ...] [NEEDS <targets>...])
# Adds the sources to their area's test program. UI tests run on the offscreen platform through
# the shared UI test main. APART (and SHARDS) makes a program of its own, named <name>, for tests
# that need a process to themselves. DEFINITIONS are compile definitions of the program, NEEDS
# targets built before it (programs the tests start), EXPORTS exports the program's symbols.
function(ledgora_test name)
    cmake_parse_arguments(ARG "UI;APART;EXPORTS" "SHARDS" "SOURCES;DEPS;DEFINITIONS;NEEDS" ${ARGN})
    set(sources)
    foreach(source IN LISTS ARG_SOURCES)
        get_filename_component(path "${source}" ABSOLUTE)
        list(APPEND sources "${path}")
    endforeach()
    if(ARG_APART OR ARG_SHARDS OR NOT LEDGORA_TEST_GROUPS)
        ledgora_test_program(${name} "${ARG_UI}" "${ARG_EXPORTS}" "${ARG_SHARDS}" "${sources}"
            "${ARG_DEPS}" "${ARG_DEFINITIONS}" "${ARG_NEEDS}" "${ARG_APART}")
        return()
    endif()
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REGEX REPLACE "/.*$" "" area "${relative}")
    if(ARG_UI)
        set(group ${area}_uitest)
    else()
        set(group ${area}_test)
    endif()
    set_property(GLOBAL APPEND PROPERTY LEDGORA_TEST_GROUP_NAMES ${group})
    set_property(GLOBAL PROPERTY LEDGORA_TEST_GROUP_${group}_UI "${ARG_UI}")
    if(ARG_EXPORTS)
        set_property(GLOBAL PROPERTY LEDGORA_TEST_GROUP_${group}_EXPORTS ON)
    endif()
    foreach(kind SOURCES DEPS DEFINITIONS NEEDS)
        if(kind STREQUAL "SOURCES")
            set(values ${sources})
        else()
            set(values ${ARG_${kind}})
        endif()
        set_property(GLOBAL APPEND PROPERTY LEDGORA_TEST_GROUP_${group}_${kind} ${values})
    endforeach()
endfunction()

# ledgora_test_programs(): makes the areas' test programs; called once, after every folder of
# tests/ was read.
function(ledgora_test_programs)
    get_property(groups GLOBAL PROPERTY LEDGORA_TEST_GROUP_NAMES)
    list(REMOVE_DUPLICATES groups)
    foreach(group IN LISTS groups)
        foreach(kind SOURCES DEPS DEFINITIONS NEEDS UI EXPORTS)
            get_property(${kind} GLOBAL PROPERTY LEDGORA_TEST_GROUP_${group}_${kind})
            if(${kind})
                list(REMOVE_DUPLICATES ${kind})
            endif()
        endforeach()
        ledgora_test_program(${group} "${UI}" "${EXPORTS}" "" "${SOURCES}" "${DEPS}"
            "${DEFINITIONS}" "${NEEDS}" OFF)
    endforeach()
endfunction()

# How CTest sees the tests. Per case (the default): every googletest case is a CTest test of its
# own, found when CTest starts, so `ctest -R Suite.Case` runs one case; each case then starts the
# program and the embedded database engine anew. Per program (what CI uses, much cheaper): CTest
# runs a test program as a whole, or in parts side by side, and the program starts once for all
# its cases; run one case with `<program> --gtest_filter=Suite.Case`.
option(LEDGORA_TESTS_PER_PROGRAM "Register each test program (or each part of it) with CTest instead of each test case" OFF)

# One test program. Per program, it is split into parts (googletest's sharding: part i of n runs
# every n-th case), by default one part per 40 cases, or <shards> parts; the parts are named
# <name>-<i>of<n>, a program of one part <name>.
function(ledgora_test_program name ui exports shards sources deps definitions needs apart)
    ledgora_unity_sources(${name} unitySources ${sources})
    add_executable(${name} ${unitySources})
    ledgora_moc(${name} ${sources})
    # The engine's lock folder of the whole run (tests/support/testlockfolder.cpp).
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/testlockfolder.cpp)
    # New login passwords at the lowest cost (tests/support/testpasswordcost.cpp).
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/testpasswordcost.cpp)
    if(ui)
        target_link_libraries(${name} PRIVATE ${deps} ledgora_testsupport ledgora_uitest_main
            Qt6::Widgets ledgora_qttest GTest::gtest GTest::gmock)
    else()
        target_link_libraries(${name} PRIVATE ${deps} ledgora_testsupport
            GTest::gtest GTest::gmock GTest::gtest_main)
    endif()
    ledgora_target_defaults(${name})
    # A test program's own code is fixtures and assertions: compiled without optimisation it
    # takes about a third less compile time and runs as fast, since the code under test (the
    # libraries) keeps the build's optimisation.
    target_compile_options(${name} PRIVATE -O0)
    if(definitions)
        target_compile_definitions(${name} PRIVATE ${definitions})
    endif()
    if(needs)
        add_dependencies(${name} ${needs})
    endif()
    if(exports)
        set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
    endif()
    if(NOT LEDGORA_TESTS_PER_PROGRAM)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        return()
    endif()

    # The cases in the sources give the default number of parts and the order in which CTest
    # starts the tests (largest first) until it has timings of its own.
    set(cases 0)
    foreach(path IN LISTS sources)
        if(path MATCHES "\\.cpp$" AND EXISTS "${path}")
            file(STRINGS "${path}" found REGEX "^[ \t]*(TEST|TEST_F|TEST_P)[ \t]*\\(")
            list(LENGTH found count)
            math(EXPR cases "${cases} + ${count}")
        endif()
    endforeach()
    set(byHand ${apart})
    if(NOT shards)
        math(EXPR shards "(${cases} + 39) / 40")
    else()
        set(byHand ON)
    endif()
    if(shards LESS 1)
        set(shards 1)
    endif()
    math(EXPR cost "(${cases} + ${shards} - 1) / ${shards} + 1")
    if(byHand)
        # Shards given by hand are those of slow programs, and the programs kept apart wait for
        # other processes or timeouts: they start first, so that none of them is left running
        # alone at the end.
        math(EXPR cost "${cost} + 1000")
    endif()
    # Each part runs the program from a folder of its own (a hard link to the program), since the
    # tests keep files in the program's folder (its settings file, as an installation has it),
    # and the parts run side by side.
    foreach(index RANGE 1 ${shards})
        set(environment "QT_QPA_PLATFORM=offscreen")
        if(shards EQUAL 1)
            set(test ${name})
        else()
            set(test ${name}-${index}of${shards})
            math(EXPR shardIndex "${index} - 1")
            list(APPEND environment GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${shardIndex})
        endif()
        set(partProgram "${CMAKE_CURRENT_BINARY_DIR}/parts/${test}/${name}")
        add_custom_command(TARGET ${name} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/parts/${test}"
            COMMAND ${CMAKE_COMMAND} -E rm -f "${partProgram}"
            COMMAND ${CMAKE_COMMAND} -E create_hardlink "$<TARGET_FILE:${name}>" "${partProgram}"
            VERBATIM)
        add_test(NAME ${test} COMMAND "${partProgram}")
        set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}" COST ${cost})
    endforeach()
endfunction()
