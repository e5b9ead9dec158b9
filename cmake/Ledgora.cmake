# Common settings for every library, program and test of the project.

set(LEDGORA_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

# The moc output that a target compiles apart is mostly empty (the sources include their own moc
# files), and reading a precompiled header costs seconds even for an empty file: it goes without.
function(ledgora_moc_without_pch name)
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp"
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# ledgora_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [PCH_WIDGETS])
function(ledgora_library name)
    cmake_parse_arguments(ARG "PCH_WIDGETS" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    ledgora_target_defaults(${name})
    if(ARG_PCH_WIDGETS)
        target_precompile_headers(${name} REUSE_FROM ledgora_pch_widgets)
    else()
        target_precompile_headers(${name} REUSE_FROM ledgora_pch_core)
    endif()
    ledgora_moc_without_pch(${name})
endfunction()

function(ledgora_target_defaults name)
    target_compile_options(${name} PRIVATE ${LEDGORA_WARNINGS})
    target_compile_definitions(${name} PRIVATE QT_RESTRICTED_CAST_FROM_ASCII
        LEDGORA_VERSION="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0${PROJECT_VERSION_PATCH}")
endfunction()

# Precompiled Qt headers, built once and shared by every target of the same flags.
file(WRITE ${CMAKE_BINARY_DIR}/pch_core.cpp "")
add_library(ledgora_pch_core STATIC ${CMAKE_BINARY_DIR}/pch_core.cpp)
target_link_libraries(ledgora_pch_core PUBLIC Qt6::Core)
ledgora_target_defaults(ledgora_pch_core)
target_precompile_headers(ledgora_pch_core PRIVATE
    <QtCore/QString> <QtCore/QByteArray> <QtCore/QVariant> <QtCore/QDateTime>
    <QtCore/QList> <QtCore/QHash> <QtCore/QObject> <QtCore/QStringList>
    <memory> <vector> <functional> <optional> <string>)

file(WRITE ${CMAKE_BINARY_DIR}/pch_widgets.cpp "")
add_library(ledgora_pch_widgets STATIC ${CMAKE_BINARY_DIR}/pch_widgets.cpp)
target_link_libraries(ledgora_pch_widgets PUBLIC Qt6::Core Qt6::Widgets)
ledgora_target_defaults(ledgora_pch_widgets)
target_precompile_headers(ledgora_pch_widgets PRIVATE
    <QtCore/QString> <QtCore/QByteArray> <QtCore/QVariant> <QtCore/QDateTime>
    <QtCore/QList> <QtCore/QHash> <QtCore/QObject> <QtCore/QStringList>
    <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QPushButton> <QtWidgets/QLineEdit>
    <QtWidgets/QLayout> <QtWidgets/QDialog>
    <memory> <vector> <functional> <optional> <string>)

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
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_UI)
        target_link_libraries(${name} PRIVATE ${ARG_DEPS} ledgora_testsupport ledgora_uitest_main
            Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
        target_precompile_headers(${name} REUSE_FROM ledgora_pch_widgets)
    else()
        target_link_libraries(${name} PRIVATE ${ARG_DEPS} ledgora_testsupport
            GTest::gtest GTest::gmock GTest::gtest_main)
        target_precompile_headers(${name} REUSE_FROM ledgora_pch_core)
    endif()
    ledgora_target_defaults(${name})
    ledgora_moc_without_pch(${name})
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
