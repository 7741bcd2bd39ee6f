// Parse throughput of the markup reader against expat and pugixml on the same
// generated description file, decoding included (bytes of the file in, an
// index or tree out). Reported as bytes of file per second.
#include "markup/LookupText.h"
#include "markup/MarkupDoc.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <expat.h>
#include <pugixml.hpp>

namespace {

// A skin/strings/buttons description file grown to several megabytes: many
// sections of short keyed values with attributes, references, comments and
// some non-ASCII text, as the real files have.
std::string generateDescription(std::size_t targetBytes) {
    // The fixed seed 7 makes the generated text the same on every run, so results from different
    // runs and from the three parsers all come from identical bytes.
    std::mt19937 rng(7);
    // Returns an int drawn uniformly from the closed range [low, high], using the one shared
    // generator, so the sequence of picks depends only on the seed.
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    // The entries mix plain words, multi-byte UTF-8, entity and character references and a
    // comma-separated value, so every parser must decode as well as split tokens; the literal is
    // split before "e" so the hex escape does not take e as one more hex digit.
    static constexpr const char* kWords[] = {
        "OK",
        "Cancel",
        "Profile",
        "Macro",
        "Lighting",
        "Key assignment",
        "Gr\xC3\xB6\xC3\x9F"
        "e",
        "caf\xC3\xA9",
        "&amp;",
        "&lt;b&gt;",
        "&#x20AC;",
        "x,10,20,30,40,Close,TRUE",
    };
    // The declaration and a comment come before the root, so every parser also passes over a
    // prolog.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated -->\n<ROOT>\n";
    // Sections are added until the size reaches targetBytes, so the text overshoots by at most one
    // section; with 4 << 20 it ends a little above 4,194,304 bytes.
    for (int section = 0; out.size() < targetBytes; ++section) {
        out += "  <SECTION_" + std::to_string(section) + " type=\"dialog\">\n";
        // Each section holds 5 to 30 keyed values, so section sizes vary and no parser sees one
        // repeated shape.
        const int keys = pick(5, 30);
        for (int key = 0; key < keys; ++key) {
            const std::string name = "BUTTON_" + std::to_string(key);
            out += "    <" + name + ">";
            // A value joins 1 to 6 picked entries with single spaces, for example "Macro &amp;
            // Cancel".
            const int words = pick(1, 6);
            for (int w = 0; w < words; ++w) {
                if (w > 0)
                    out += ' ';
                // std::size(kWords) is 12, so the index runs from 0 to 11.
                out += kWords[pick(0, static_cast<int>(std::size(kWords)) - 1)];
            }
            out += "</" + name + ">\n";
        }
        // Every tenth section, starting with section 0, also gets a comment and a self-closing
        // element with a single-quoted attribute.
        if (section % 10 == 0)
            out += "    <!-- section note -->\n    <EMPTY flag='1'/>\n";
        out += "  </SECTION_" + std::to_string(section) + ">\n";
    }
    out += "</ROOT>\n";
    return out;
}

// The text is built only on the first call and then shared; every benchmark calls this before its
// timed loop, so building it is never timed.
const std::string& document() {
    static const std::string text = generateDescription(4u << 20);
    return text;
}

// A new document each iteration, so constructing and destroying it is part of the measured cost.
void BM_MarkupDoc(benchmark::State& state) {
    const std::string& bytes = document();
    for (auto _ : state) {
        vornik::MarkupDoc doc;
        doc.LoadBytes(bytes);
        benchmark::DoNotOptimize(doc.Parse());
        // Reading the count after Parse keeps the parse from being optimised away.
        benchmark::DoNotOptimize(doc.elementCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MarkupDoc)->Unit(benchmark::kMillisecond);

void BM_MarkupDocReused(benchmark::State& state) {
    // One document object reloaded, as a window reloads its description files.
    const std::string& bytes = document();
    // The only difference from BM_MarkupDoc is this one object kept across iterations, so
    // comparing the two shows what construction and destruction cost.
    vornik::MarkupDoc doc;
    for (auto _ : state) {
        doc.LoadBytes(bytes);
        benchmark::DoNotOptimize(doc.Parse());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MarkupDocReused)->Unit(benchmark::kMillisecond);

void BM_MarkupDocLoadFile(benchmark::State& state) {
    const std::string path = "/tmp/vornik-markup-bench.xml";
    // The temporary stream is flushed and closed at the end of this statement, before the loop
    // reads the file.
    std::ofstream(path, std::ios::binary) << document();
    for (auto _ : state) {
        vornik::MarkupDoc doc;
        doc.LoadFile(path);
        benchmark::DoNotOptimize(doc.Parse());
    }
    std::remove(path.c_str());
    // Counted from document() because the loop only had the path, giving the same bytes-per-second
    // measure as the other cases.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}
BENCHMARK(BM_MarkupDocLoadFile)->Unit(benchmark::kMillisecond);

// Handed to expat as user data so the handlers do visible work, like the index or tree the other
// parsers build.
struct ExpatCounts {
    std::size_t elements = 0;
    std::size_t characters = 0;
};

void BM_Expat(benchmark::State& state) {
    const std::string& bytes = document();
    for (auto _ : state) {
        ExpatCounts counts;
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &counts);
        // Lambdas that capture nothing convert to the plain function pointers that expat's C
        // interface takes; the end handler does nothing.
        XML_SetElementHandler(
            parser,
            [](void* data, const XML_Char*, const XML_Char**) {
                ++static_cast<ExpatCounts*>(data)->elements;
            },
            [](void*, const XML_Char*) {});
        // Expat may report one run of text in several calls, so the lengths are summed.
        XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int length) {
            static_cast<ExpatCounts*>(data)->characters += static_cast<std::size_t>(length);
        });
        // The final argument 1 marks this buffer as the whole document; its roughly 4 MiB fits in
        // the int length.
        benchmark::DoNotOptimize(
            XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1));
        // The parser is freed inside the loop, so each iteration pays for creating and releasing
        // it, as BM_MarkupDoc does.
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(counts.elements);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Expat)->Unit(benchmark::kMillisecond);

void BM_Pugixml(benchmark::State& state) {
    const std::string& bytes = document();
    for (auto _ : state) {
        pugi::xml_document doc;
        // load_buffer parses its own copy of the bytes, so the shared text stays unchanged from
        // one iteration to the next.
        benchmark::DoNotOptimize(doc.load_buffer(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Pugixml)->Unit(benchmark::kMillisecond);

void BM_MarkupDocStrayEndTags(benchmark::State& state) {
    // A deep stack of open elements and many end tags that match none of
    // them: parsing must stay linear in the text.
    const auto depth = static_cast<std::size_t>(state.range(0));
    // With depth 1000 the text is 3,000 bytes of "<a>" followed by 4,000 bytes of "</x>", 7,000 in
    // all; depth 100000 gives 700,000.
    std::string bytes;
    for (std::size_t i = 0; i < depth; ++i)
        bytes += "<a>";
    for (std::size_t i = 0; i < depth; ++i)
        bytes += "</x>";
    vornik::MarkupDoc doc;
    for (auto _ : state) {
        doc.LoadBytes(bytes);
        benchmark::DoNotOptimize(doc.Parse());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
// The two depths differ by a factor of 100: if the rate in bytes per second stays about the same
// for both, the time grows linearly.
BENCHMARK(BM_MarkupDocStrayEndTags)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LookupText(benchmark::State& state) {
    // A missing section walks every section under the root; a present one stops early.
    vornik::MarkupDoc doc;
    // Parsed once, outside the loop, so only the lookup is timed.
    doc.LoadBytes(document());
    doc.Parse();
    // Arg 1 looks up SECTION_0, the first section written; Arg 0 looks up a name that no section
    // has.
    const std::u16string section = state.range(0) != 0 ? u"SECTION_0" : u"MISSING";
    for (auto _ : state)
        benchmark::DoNotOptimize(vornik::LookupText(doc, section, u"BUTTON_3"));
}
BENCHMARK(BM_LookupText)->Arg(1)->Arg(0);

} // namespace

BENCHMARK_MAIN();
