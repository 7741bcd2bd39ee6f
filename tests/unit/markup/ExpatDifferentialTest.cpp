// Generated well-formed documents, read once through LookupText and once
// through expat: the value of every section and key must be the same
// character data.
#include "base/Utf16.h"
#include "markup/LookupText.h"
#include "markup/MarkupDoc.h"

#include <array>
#include <map>
#include <random>
#include <set>
#include <string>

#include <expat.h>
#include <gtest/gtest.h>

namespace vornik {
namespace {

// Section names include a hyphen, a dot and bytes above ASCII, so names beyond plain letters are
// compared too.
constexpr std::array<const char*, 3> kSections = {"S1", "Sect-2", "\xC3\xA9t.3"};
// Key names include an underscore and a colon prefix.
constexpr std::array<const char*, 3> kKeys = {"K1", "BUTTON_OK", "ns:k"};

// Builds random, well-formed XML from a seeded engine, so a given seed gives the same document
// each time it is run.
class DocumentGenerator {
public:
    explicit DocumentGenerator(unsigned seed)
        : rng_(seed) {}

    // Section names repeat because up to six sections draw from three names; keys repeat too, and
    // Other elements and self-closing keys appear, so the lookup must pick the same occurrence
    // expat does.
    std::string document(bool declaration) {
        std::string out;
        if (declaration)
            out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        if (chance(2))
            out += "<!-- description -->\n";
        out += "<root" + attributes() + ">\n";
        const int sections = pick(1, 6);
        for (int s = 0; s < sections; ++s) {
            const std::string section = kSections[pick(0, 2)];
            out += "  <" + section + attributes() + ">";
            const int keys = pick(0, 5);
            for (int k = 0; k < keys; ++k)
                out += key();
            if (chance(4))
                out += "<Other>x</Other>";
            out += "</" + section + blanks() + ">\n";
        }
        out += "</root>\n";
        return out;
    }

private:
    // Both bounds are inclusive, as with uniform_int_distribution.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    // True once in oneIn draws on average; chance(2) is a coin toss.
    bool chance(int oneIn) { return pick(1, oneIn) == 1; }

    // Whitespace allowed inside tags, before '>' or around '='.
    std::string blanks() {
        static constexpr std::array<const char*, 4> kBlanks = {"", " ", "\n\t", "  "};
        return kBlanks[pick(0, 3)];
    }

    std::string attributes() {
        std::string out;
        const int count = pick(0, 2);
        for (int i = 0; i < count; ++i) {
            // Quoted '>' and '/' must not end the tag.
            static constexpr std::array<const char*, 4> kValues = {"\"a>b\"", "'c/'", "\"'\"",
                                                                   "'&amp;&#x3E;'"};
            // Attribute names a0 and a1 are distinct, so a tag with two attributes stays
            // well-formed.
            out += " a" + std::to_string(i) + blanks() + "=" + blanks() + kValues[pick(0, 3)];
        }
        return out + blanks();
    }

    // Case 0 makes an empty self-closing key and case 1 a key with a child element, whose value
    // expat reports as empty; the other four cases make a plain text key.
    std::string key() {
        const std::string name = kKeys[pick(0, 2)];
        switch (pick(0, 5)) {
        case 0:
            return "<" + name + attributes() + "/>";
        case 1:
            return "<" + name + "><L>" + text() + "</L>" + text() + "</" + name + ">";
        default:
            return "<" + name + attributes() + ">" + text() + "</" + name + blanks() + ">";
        }
    }

    // Picks code points only from the ranges XML allows as characters, leaving out surrogates and
    // U+FFFE and U+FFFF, and writes one as a decimal or hexadecimal reference.
    std::string codePointReference() {
        char32_t cp = 0;
        switch (pick(0, 3)) {
        case 0:
            cp = std::array<char32_t, 3>{0x9, 0xA, 0xD}[pick(0, 2)];
            break;
        case 1:
            cp = static_cast<char32_t>(pick(0x20, 0xD7FF));
            break;
        case 2:
            cp = static_cast<char32_t>(pick(0xE000, 0xFFFD));
            break;
        default:
            cp = static_cast<char32_t>(pick(0x10000, 0x10FFFF));
            break;
        }
        // The longest reference, "&#1114111;", takes 10 bytes plus the terminator, well within 16.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, chance(2) ? "&#%u;" : "&#x%X;",
                      static_cast<unsigned>(cp));
        return buffer;
    }

    // Mixes plain and escaped text with references, CDATA, comments and processing instructions,
    // so the lookup must keep character data while dropping markup that holds angle brackets or
    // key-like tags.
    std::string text() {
        static constexpr std::array<const char*, 16> kPieces = {
            "Close",
            " ",
            "\t",
            "\n",
            "caf\xC3\xA9",
            "\xE2\x82\xAC",
            "\xF0\x9F\x98\x80",
            "&lt;",
            "&gt;",
            "&amp;",
            "&quot;",
            "&apos;",
            ">",
            "\"'",
            "a;b&amp;c",
            "100%",
        };
        std::string out;
        const int pieces = pick(0, 8);
        for (int i = 0; i < pieces; ++i) {
            switch (pick(0, 9)) {
            case 0:
                out += codePointReference();
                break;
            case 1:
                // The CDATA body holds '<', '&', an entity-like "&amp;" and "]>", all of which
                // must come through as literal characters.
                out += "<![CDATA[<x> & &amp; ]>]]>";
                break;
            case 2:
                out += "<!-- <K1>v</K1> -->";
                break;
            case 3:
                out += "<?pi <data>?>";
                break;
            default:
                out += kPieces[pick(0, static_cast<int>(kPieces.size()) - 1)];
                break;
            }
        }
        return out;
    }

    std::mt19937 rng_;
};

// What expat reports for every (section, key) under the root: the character
// data of the first key in the first section of that name; empty when the
// key has child elements or is missing.
class ExpatValues {
public:
    // Feeds the whole buffer as one final chunk; expat finds the encoding from the byte-order mark
    // or the declaration, so UTF-16 input needs no conversion here.
    bool parse(const std::string& bytes) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &ExpatValues::start, &ExpatValues::end);
        XML_SetCharacterDataHandler(parser, &ExpatValues::characters);
        const bool ok =
            XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
        XML_ParserFree(parser);
        return ok;
    }

    std::string value(const std::string& section, const std::string& key) const {
        const auto it = values_.find({section, key});
        return it == values_.end() ? std::string() : it->second;
    }

private:
    // Depth 1 is the root, 2 a section and 3 a key. Only the first section of each name is
    // collected, and in it only the first key of each name, because emplace leaves an earlier
    // entry in place and returns false.
    static void start(void* self, const XML_Char* name, const XML_Char**) {
        auto& v = *static_cast<ExpatValues*>(self);
        ++v.depth_;
        if (v.depth_ == 2) {
            v.inFirstSection_ = v.sections_.insert(name).second;
            v.section_ = name;
        } else if (v.depth_ == 3 && v.inFirstSection_) {
            v.collecting_ = v.values_.emplace(std::make_pair(v.section_, name), "").second;
            v.key_ = name;
        } else if (v.depth_ > 3 && v.collecting_) {
            // A child element wipes any text gathered so far, including text that came before the
            // child.
            v.values_[{v.section_, v.key_}] = "";
            v.collecting_ = false; // a key with child elements has no value
        }
    }
    static void end(void* self, const XML_Char*) {
        auto& v = *static_cast<ExpatValues*>(self);
        // Closing a key stops collection for it.
        if (v.depth_ == 3)
            v.collecting_ = false;
        --v.depth_;
    }
    static void characters(void* self, const XML_Char* text, int length) {
        auto& v = *static_cast<ExpatValues*>(self);
        // Text inside a child arrives at depth 4 and is ignored; expat may split one run of text
        // across several calls, so the pieces are appended.
        if (v.collecting_ && v.depth_ == 3)
            v.values_[{v.section_, v.key_}].append(text, static_cast<std::size_t>(length));
    }

    int depth_ = 0;
    // Section names already seen, so that a repeated section is skipped.
    std::set<std::string> sections_;
    bool inFirstSection_ = false;
    bool collecting_ = false;
    std::string section_;
    std::string key_;
    // Collected values by section and key name, in the UTF-8 that expat reports.
    std::map<std::pair<std::string, std::string>, std::string> values_;
};

// Re-encodes the generated UTF-8 as UTF-16LE behind an FF FE byte-order mark, two bytes per code
// unit with the low byte first.
std::string utf16LeWithMark(const std::string& utf8) {
    std::string out = "\xFF\xFE";
    for (const char16_t unit : utf8ToUtf16(utf8)) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

// Runs 400 seeds; every fourth document is made without a declaration and sent as marked UTF-16LE,
// the others are UTF-8 with a declaration, and every section and key pair is compared.
TEST(ExpatDifferential, LookupTextEqualsExpatCharacterData) {
    int nonEmpty = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        DocumentGenerator generator(seed);
        const bool wide = seed % 4 == 0;
        const std::string utf8 = generator.document(!wide);
        const std::string bytes = wide ? utf16LeWithMark(utf8) : utf8;

        ExpatValues expat;
        // Expat is the reference, so a document it rejects ends the test, since there is no value
        // to compare with.
        ASSERT_TRUE(expat.parse(bytes)) << "generator made an ill-formed document:\n" << utf8;
        MarkupDoc doc;
        ASSERT_TRUE(doc.LoadBytes(bytes));
        EXPECT_TRUE(doc.Parse()) << doc.ResultText();
        for (const char* section : kSections) {
            for (const char* key : kKeys) {
                const std::string expected = expat.value(section, key);
                nonEmpty += !expected.empty();
                EXPECT_EQ(lookupTextUtf8(doc, utf8ToUtf16(section), utf8ToUtf16(key)), expected)
                    << "seed " << seed << " section " << section << " key " << key << "\n"
                    << utf8;
            }
        }
    }
    // Guards against documents whose values are all empty, which would make every comparison pass
    // without testing anything.
    EXPECT_GT(nonEmpty, 500); // the comparison is not only between empty strings
}

} // namespace
} // namespace vornik
