# Read by cpack before it packs: the package installs below /usr, and only a
# tree built for /usr may fill it, since its programs, its unit and its
# registry drop-in name the prefix they were built for.
cmake_path(SET built NORMALIZE "${CPACK_VORNIK_BUILT_PREFIX}/")
cmake_path(SET packaged NORMALIZE "${CPACK_PACKAGING_INSTALL_PREFIX}/")
if(NOT built STREQUAL packaged)
    message(FATAL_ERROR
        "This tree is built for ${CPACK_VORNIK_BUILT_PREFIX}, but the package installs below "
        "${CPACK_PACKAGING_INSTALL_PREFIX}. Configure a tree for "
        "${CPACK_PACKAGING_INSTALL_PREFIX} (cmake --preset release, or "
        "-DCMAKE_INSTALL_PREFIX=${CPACK_PACKAGING_INSTALL_PREFIX}), build it and pack that.")
endif()
