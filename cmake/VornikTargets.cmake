# Helpers shared by every folder's CMakeLists.txt.

set(VORNIK_TEST_WRAPPER ${CMAKE_CURRENT_LIST_DIR}/run-isolated.sh)
set(VORNIK_RUNTIME_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/runtime-exports.map)

# The suite's own shared libraries live in a private folder, the same below
# the build tree as below the install prefix, so that one relative RPATH
# works from both. Nothing outside the suite links them, so the folder has
# no multiarch part, whatever the prefix (/usr/lib/vornik when packaged).
set(VORNIK_PRIVATE_LIBDIR lib/vornik)
# Installed, the programs live in the private folder too, with the skin and
# the helper programs they find beside themselves (bin/ is for programs only);
# bin/ holds links to the ones a user starts. Their RPATH serves the build
# tree (bin/ beside lib/vornik/) and the install.
set(VORNIK_PROGRAM_INSTALL_DIR ${VORNIK_PRIVATE_LIBDIR}/bin)
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../${VORNIK_PRIVATE_LIBDIR}:$ORIGIN/..")

# vornik_install_program(TARGET [COMMAND])
# Installs the program TARGET into the program folder; COMMAND adds its link
# in bin/, for the programs a user or the session starts by name.
function(vornik_install_program target)
    cmake_parse_arguments(ARG "COMMAND" "" "" ${ARGN})
    install(TARGETS ${target} RUNTIME DESTINATION ${VORNIK_PROGRAM_INSTALL_DIR})
    if(ARG_COMMAND)
        set(link ${CMAKE_BINARY_DIR}/commands/${target})
        file(RELATIVE_PATH to_program /${CMAKE_INSTALL_BINDIR} /${VORNIK_PROGRAM_INSTALL_DIR}/${target})
        file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/commands)
        file(CREATE_LINK ${to_program} ${link} SYMBOLIC)
        install(FILES ${link} DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endfunction()

# vornik_public_folder(TARGET FOLDER)
# Gives TARGET, and whoever links it, the source folder FOLDER (relative to the
# top, e.g. "platform" or "tools/osd") as "FOLDER/Header.h" and nothing else of
# the tree: a folder that includes a layer it does not link fails to build.
function(vornik_public_folder target folder)
    string(REPLACE "/" "_" root_name ${folder})
    set(root ${CMAKE_BINARY_DIR}/include/${root_name})
    if(NOT EXISTS ${root}/${folder})
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
endfunction()

# vornik_runtime_library(NAME FOLDER SOURCES ...)
# A shared library of the runtime every program and plug-in shares, so that
# process-wide state (bus windows, registered messages, logging categories)
# exists once per process. It exports only the suite's namespace.
function(vornik_runtime_library name folder)
    add_library(${name} SHARED ${ARGN})
    vornik_public_folder(${name} ${folder})
    set_target_properties(${name} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${VORNIK_PRIVATE_LIBDIR}
        INSTALL_RPATH "$ORIGIN"
        LINK_DEPENDS ${VORNIK_RUNTIME_EXPORTS})
    target_link_options(${name} PRIVATE -Wl,--version-script=${VORNIK_RUNTIME_EXPORTS})
    if(NOT VORNIK_FUZZ)
        # Every symbol a library needs comes from a library it names. (The
        # fuzzer's coverage hooks are resolved by the program instead.)
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    install(TARGETS ${name} LIBRARY DESTINATION ${VORNIK_PRIVATE_LIBDIR})
endfunction()

# vornik_plugin(NAME FOLDER DESTINATION SOURCES ...)
# A library that a program opens with dlopen: built into DESTINATION (below
# the private library folder, in the build tree as installed), exporting only
# the functions marked VORNIK_PLUGIN_EXPORT, and finding the runtime from there.
function(vornik_plugin name folder destination)
    add_library(${name} MODULE ${ARGN})
    vornik_public_folder(${name} ${folder})
    file(RELATIVE_PATH to_runtime /${VORNIK_PRIVATE_LIBDIR}/${destination} /${VORNIK_PRIVATE_LIBDIR})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${VORNIK_PRIVATE_LIBDIR}/${destination}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        INSTALL_RPATH "$ORIGIN/${to_runtime}")
    if(NOT VORNIK_FUZZ)
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()

# vornik_static_library(NAME FOLDER SOURCES ...)
# A library of one program (or of tests), linked statically: it must hold no
# process-wide state.
function(vornik_static_library name folder)
    add_library(${name} STATIC ${ARGN})
    vornik_public_folder(${name} ${folder})
endfunction()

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
    vornik_public_folder(${name} tests)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${VORNIK_TEST_WRAPPER})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

# vornik_add_test(NAME COMMAND ...): any other program run as one isolated test.
function(vornik_add_test name)
    cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
    add_test(NAME ${name} COMMAND ${VORNIK_TEST_WRAPPER} ${ARG_COMMAND})
endfunction()
