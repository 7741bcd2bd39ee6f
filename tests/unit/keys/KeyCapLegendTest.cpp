#include "KeysTestSupport.h"
#include "keys/KeyCapLegends.h"
#include "keys/KeyCodeTable.h"
#include "keys/KeyConversion.h"
#include "keys/KeyMatrix.h"
#include "keys/KeyNames.h"
#include "keys/PictureKeys.h"
#include "keys/UsKeyboardLayout.h"
#include "keys/XkbKeyboardLayout.h"

#include <string>

using namespace vornik;
using vornik::test::freshFolder;
using vornik::test::ScopedEnvironment;

namespace {

// Key indices of some US places.
constexpr std::size_t kGrave = 16;
constexpr std::size_t kTwo = 18;
constexpr std::size_t kQ = 38;
constexpr std::size_t kY = 43;
constexpr std::size_t kLeftBracket = 48;
constexpr std::size_t kSemicolon = 68;
constexpr std::size_t kIsoBackslash = 105;

// The environment's XKB settings for the life of the object.
class XkbEnvironment {
public:
    explicit XkbEnvironment(const char* layouts)
        : layout_("XKB_DEFAULT_LAYOUT", layouts) {}

private:
    ScopedEnvironment rules_{"XKB_DEFAULT_RULES", nullptr};
    ScopedEnvironment model_{"XKB_DEFAULT_MODEL", nullptr};
    ScopedEnvironment variant_{"XKB_DEFAULT_VARIANT", nullptr};
    ScopedEnvironment options_{"XKB_DEFAULT_OPTIONS", nullptr};
    ScopedEnvironment layout_;
};

struct CapCase {
    const char* layouts;
    std::size_t keyIndex;
    KeyCapLegend cap;
    const char16_t* name; // what the pages call the key
};

class KeyCapLegendTest : public ::testing::TestWithParam<CapCase> {};

TEST_P(KeyCapLegendTest, CapsAndNamesFollowTheLayout) {
    const CapCase& c = GetParam();
    XkbEnvironment environment(c.layouts);
    XkbKeyboardLayout layout(XkbKeyboardLayout::Source::Environment);
    ASSERT_TRUE(layout.hasKeymap());
    EXPECT_EQ(keyIndexCapLegend(c.keyIndex, layout), c.cap);
    KeyNames names(freshFolder("library") / "table.xml", layout);
    EXPECT_EQ(names.keyIndexName(c.keyIndex), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeyCapLegendTest,
    ::testing::Values(CapCase{"us", kQ, {.main = U'Q'}, u"Q"},
                      CapCase{"us", kSemicolon, {.main = U';', .shifted = U':'}, u";"},
                      CapCase{"us", kTwo, {.main = U'2', .shifted = U'@'}, u"2"},
                      CapCase{"de", kY, {.main = U'Z'}, u"Z"},
                      CapCase{"de", kSemicolon, {.main = U'Ö'}, u"Ö"},
                      CapCase{"de", kTwo, {.main = U'2', .shifted = U'"'}, u"2"},
                      // A dead key prints its accent.
                      CapCase{"de", kGrave, {.main = U'^', .shifted = U'°'}, u"^"},
                      CapCase{"fr", kQ, {.main = U'A'}, u"A"},
                      CapCase{"fr", kSemicolon, {.main = U'M'}, u"M"},
                      // A small letter on the digit row keeps its case beside the digit.
                      CapCase{"fr", kTwo, {.main = U'é', .shifted = U'2'}, u"É"},
                      CapCase{"fr", kLeftBracket, {.main = U'^', .shifted = U'¨'}, u"^"},
                      CapCase{"de", kIsoBackslash, {.main = U'<', .shifted = U'>'}, u"<"},
                      // Cyrillic letters have the Latin of their place in the corner.
                      CapCase{"ru", kQ, {.main = U'Й', .latin = U'Q'}, u"Й"},
                      CapCase{"ru", kY, {.main = U'Н', .latin = U'Y'}, u"Н"},
                      CapCase{"ru", kSemicolon, {.main = U'Ж', .latin = U';'}, u"Ж"},
                      CapCase{"ru", kTwo, {.main = U'2', .shifted = U'"'}, u"2"},
                      // The corner takes the keymap's own Latin layout where it has one.
                      CapCase{"ru,de", kY, {.main = U'Н', .latin = U'Z'}, u"Н"},
                      // The active layout is the first; a second one changes nothing.
                      CapCase{"us,ru", kQ, {.main = U'Q'}, u"Q"}));

TEST(KeyCapLegend, OnlyCharacterKeysFollowTheLayout) {
    // The keys whose caps the skin leaves blank are exactly those whose
    // virtual key follows the character they type.
    UsKeyboardLayout us;
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        const auto cell = keyCell(k);
        ASSERT_TRUE(cell);
        const std::uint32_t v = KeyCodeToVirtualKey(KeyMatrix[*cell], us);
        // The two keys of ISO keyboards that the US layout lacks count too.
        const bool character = (v >= '0' && v <= '9') || (v >= 'A' && v <= 'Z') ||
                               (v >= 0xBA && v <= 0xC0) || (v >= 0xDB && v <= 0xDE) || k == 104 ||
                               k == 105;
        EXPECT_EQ(legendFollowsLayout(k), character) << "key index " << k;
        EXPECT_EQ(keyIndexCapLegend(k, us).main != 0, character) << "key index " << k;
    }
}

} // namespace
