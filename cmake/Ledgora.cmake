# Common settings for every library, program and test of the project.

set(LEDGORA_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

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

# ledgora_test(<name> SOURCES ... DEPS ... [UI])
# UI tests run on the offscreen platform through the shared UI test main.
function(ledgora_test name)
    cmake_parse_arguments(ARG "UI" "" "SOURCES;DEPS" ${ARGN})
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
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
