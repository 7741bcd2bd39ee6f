/*
 * Builds a small file tree per case under $HOME/suite and checks which path findSuiteProgram
 * returns for a program name, a host folder and a device folder. The copy beside the host is taken
 * before the one in lib/vornik/bin, and the device folder is also searched. A folder bearing the
 * program's name does not count.
 */
#include "platform/Folders.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

using namespace vornik;
namespace fs = std::filesystem;

TEST(FindSuiteProgram, FindsTheProgramBesideTheHostOrWhereTheSuiteIsInstalled) {
    struct Case {
        const char* name;
        std::vector<const char*> files; // below the root; a trailing / makes a folder
        const char* found;              // below the root; empty: none
    };
    // The host program runs from host/; the device folder is lib/vornik/devices/K110/.
    const Case cases[] = {
        {"beside the configurator", {"host/glimmet", "lib/vornik/bin/glimmet"}, "host/glimmet"},
        {"installed program folder", {"lib/vornik/bin/glimmet"}, "lib/vornik/bin/glimmet"},
        {"device folder", {"lib/vornik/devices/K110/glimmet"}, "lib/vornik/devices/K110/glimmet"},
        {"a folder is no program", {"host/glimmet/", "lib/vornik/bin/glimmet/"}, ""},
        {"nowhere", {}, ""},
    };
    for (const Case& c : cases) {
        // Each case gets its own root, so files from earlier cases are not found.
        const fs::path root = fs::path(std::getenv("HOME")) / "suite" / c.name;
        fs::create_directories(root / "host");
        fs::create_directories(root / "lib/vornik/devices/K110");
        for (const char* file : c.files) {
            const fs::path path = root / file;
            // A trailing '/' leaves an empty filename, so that entry is made as a folder.
            if (path.filename().empty()) {
                fs::create_directories(path);
            } else {
                fs::create_directories(path.parent_path());
                std::ofstream(path) << "#!/bin/sh\n";
            }
        }
        // The host folder is passed with a trailing separator, and the found path is compared in
        // lexically normal form.
        const auto found =
            findSuiteProgram("glimmet", root / "host" / "", root / "lib/vornik/devices/K110");
        if (*c.found == '\0')
            EXPECT_FALSE(found.has_value()) << c.name;
        else
            EXPECT_EQ(found, (root / c.found).lexically_normal()) << c.name;
    }
}
