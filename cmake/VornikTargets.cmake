# Helpers shared by every folder's CMakeLists.txt.

set(VORNIK_TEST_WRAPPER ${CMAKE_CURRENT_LIST_DIR}/run-isolated.sh)

# vornik_add_gtest(NAME [QT|WIDGETS] SOURCES ... LIBS ...)
# A GoogleTest program whose cases each run with their own temporary HOME, XDG
# folders and session bus, so no test sees another's files, windows or the
# developer's own. QT gives the program a Qt application object; WIDGETS a
# widget application (offscreen unless QT_QPA_PLATFORM says otherwise).
function(vornik_add_gtest name)
    cmake_parse_arguments(ARG "QT;WIDGETS" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_WIDGETS)
        set(test_main vornik_qt_widgets_gtest_main vornik_test_support)
    elseif(ARG_QT)
        set(test_main vornik_qt_gtest_main vornik_test_support)
    else()
        set(test_main GTest::gtest_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock ${test_main})
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${VORNIK_TEST_WRAPPER})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

# vornik_add_test(NAME COMMAND ...): any other program run as one isolated test.
function(vornik_add_test name)
    cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
    add_test(NAME ${name} COMMAND ${VORNIK_TEST_WRAPPER} ${ARG_COMMAND})
endfunction()
