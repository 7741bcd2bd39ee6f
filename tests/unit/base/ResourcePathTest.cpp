/*
 * Checks that findResource resolves a relative path one component at a time, ignoring case and
 * accepting backslashes as separators, and returns the path spelled as it is on disk.
 */
#include "base/ResourcePath.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

using namespace vornik;
namespace fs = std::filesystem;

TEST(ResourcePath, MatchesEachComponentWithoutCase) {
    const fs::path base = fs::path(std::getenv("HOME")) / "program";
    fs::create_directories(base / "Skins" / "Main");
    std::ofstream(base / "Skins" / "Main" / "updatebar_Mask.bmp") << "x";

    struct Case {
        const char* relative;
        bool found;
    };
    // A file with the right name in the wrong folder is not found, so every component is matched
    // in turn rather than the file name being searched for alone.
    const Case cases[] = {
        {"Skins/Main/updatebar_Mask.bmp", true},   {"skins/main/UPDATEBAR_MASK.BMP", true},
        {"SKINS\\main\\updatebar_mask.bmp", true}, {"skins/updatebar_mask.bmp", false},
        {"skins/main/missing.bmp", false},
    };
    for (const auto& c : cases) {
        const auto found = findResource(base, c.relative);
        EXPECT_EQ(found.has_value(), c.found) << c.relative;
        if (found) {
            // The result keeps the on-disk spelling, not the spelling that was asked for.
            EXPECT_EQ(*found, base / "Skins" / "Main" / "updatebar_Mask.bmp");
        }
    }
}
