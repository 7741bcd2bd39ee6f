# Helpers shared by every folder's CMakeLists.txt.

set(VORNIK_TEST_WRAPPER ${CMAKE_CURRENT_LIST_DIR}/run-isolated.sh)

# vornik_add_gtest(NAME SOURCES ... LIBS ...)
# A GoogleTest program whose cases each run with their own temporary HOME and
# XDG folders, so no test sees another's files or the developer's own.
function(vornik_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${VORNIK_TEST_WRAPPER})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "VORNIK_BUILD_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()

# vornik_add_test(NAME COMMAND ...): any other program run as one isolated test.
function(vornik_add_test name)
    cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
    add_test(NAME ${name} COMMAND ${VORNIK_TEST_WRAPPER} ${ARG_COMMAND})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "VORNIK_BUILD_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()
