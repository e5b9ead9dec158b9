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
set(LEDGORA_UNITY_BATCH_SIZE 12 CACHE STRING "Sources per translation unit of the unity build")

# ledgora_unity_sources(<name> <out-var> <sources...>)
# The sources to give add_library/add_executable: the batch files, and the sources themselves
# marked as not compiled on their own (so that AUTOMOC and IDEs still see them).
function(ledgora_unity_sources name out)
    if(NOT LEDGORA_UNITY_BUILD)
        set(${out} ${ARGN} PARENT_SCOPE)
        return()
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
        if(count GREATER 0 AND (count EQUAL LEDGORA_UNITY_BATCH_SIZE OR remaining EQUAL 0))
            set(file "${CMAKE_CURRENT_BINARY_DIR}/${name}_unity/batch${index}.cpp")
            file(CONFIGURE OUTPUT "${file}" CONTENT "${batch}" @ONLY)
            list(APPEND result "${file}")
            set(batch "")
            set(count 0)
            math(EXPR index "${index} + 1")
        endif()
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# ledgora_automoc(<name> <sources...>)
# Runs moc only for a target that has something to moc: a class with Q_OBJECT or Q_GADGET, a
# namespace with Q_NAMESPACE, in one of its sources or in the header beside a source. Most
# libraries and test programs have none; without this each still paid an autogen step and the
# compilation of an empty moc collection.
function(ledgora_automoc name)
    foreach(source IN LISTS ARGN)
        get_filename_component(path "${source}" ABSOLUTE)
        set(candidates "${path}")
        if(path MATCHES "\\.cpp$")
            string(REGEX REPLACE "\\.cpp$" ".h" header "${path}")
            list(APPEND candidates "${header}")
        endif()
        foreach(candidate IN LISTS candidates)
            if(EXISTS "${candidate}")
                file(STRINGS "${candidate}" found LIMIT_COUNT 1
                    REGEX "(Q_OBJECT|Q_GADGET|Q_NAMESPACE)")
                if(found)
                    return()
                endif()
            endif()
        endforeach()
    endforeach()
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

# ledgora_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
function(ledgora_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    ledgora_unity_sources(${name} sources ${ARG_SOURCES})
    add_library(${name} STATIC ${sources})
    ledgora_automoc(${name} ${ARG_SOURCES})
    # The tests' own support libraries (fixtures, stand-in servers) compile like the test
    # programs, without optimisation.
    if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
        target_compile_options(${name} PRIVATE -O0)
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    ledgora_target_defaults(${name})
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

# ledgora_test(<name> SOURCES ... DEPS ... [UI] [SHARDS <n>])
# UI tests run on the offscreen platform through the shared UI test main.
# Per program, a program is split into SHARDS parts (googletest's sharding: part i of n runs every
# n-th case), by default one part per 40 cases; the parts are named <name>-<i>of<n>, a program of
# one part <name>.
function(ledgora_test name)
    cmake_parse_arguments(ARG "UI" "SHARDS" "SOURCES;DEPS" ${ARGN})
    ledgora_unity_sources(${name} sources ${ARG_SOURCES})
    add_executable(${name} ${sources})
    ledgora_automoc(${name} ${ARG_SOURCES})
    if(ARG_UI)
        target_link_libraries(${name} PRIVATE ${ARG_DEPS} ledgora_testsupport ledgora_uitest_main
            Qt6::Widgets ledgora_qttest GTest::gtest GTest::gmock)
    else()
        target_link_libraries(${name} PRIVATE ${ARG_DEPS} ledgora_testsupport
            GTest::gtest GTest::gmock GTest::gtest_main)
    endif()
    ledgora_target_defaults(${name})
    # A test program's own code is fixtures and assertions: compiled without optimisation it
    # takes about a third less compile time and runs as fast, since the code under test (the
    # libraries) keeps the build's optimisation.
    target_compile_options(${name} PRIVATE -O0)
    if(NOT LEDGORA_TESTS_PER_PROGRAM)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        return()
    endif()

    # The cases in the sources give the default number of parts and the order in which CTest
    # starts the tests (largest first) until it has timings of its own.
    set(cases 0)
    foreach(source IN LISTS ARG_SOURCES)
        get_filename_component(path "${source}" ABSOLUTE)
        if(path MATCHES "\\.cpp$" AND EXISTS "${path}")
            file(STRINGS "${path}" found REGEX "^[ \t]*(TEST|TEST_F|TEST_P)[ \t]*\\(")
            list(LENGTH found count)
            math(EXPR cases "${cases} + ${count}")
        endif()
    endforeach()
    if(ARG_SHARDS)
        set(shards ${ARG_SHARDS})
    else()
        math(EXPR shards "(${cases} + 39) / 40")
    endif()
    if(shards LESS 1)
        set(shards 1)
    endif()
    math(EXPR cost "(${cases} + ${shards} - 1) / ${shards} + 1")
    if(ARG_SHARDS)
        # Shards given by hand are those of slow programs: they start first.
        math(EXPR cost "${cost} + 1000")
    endif()
    foreach(index RANGE 1 ${shards})
        set(environment "QT_QPA_PLATFORM=offscreen")
        if(shards EQUAL 1)
            set(test ${name})
        else()
            set(test ${name}-${index}of${shards})
            math(EXPR shardIndex "${index} - 1")
            list(APPEND environment GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${shardIndex})
        endif()
        add_test(NAME ${test} COMMAND ${name})
        set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}" COST ${cost})
    endforeach()
endfunction()
