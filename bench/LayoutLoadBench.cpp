/*
 * Times the loading of a generated XML layout at 500, 5000 and 50000 parameters in three depths:
 * the whole load from a file, the XML reader on text in memory, and Expat alone with empty
 * callbacks. All three take their document from packed(), which makes the text and its file once
 * per size, outside the timed loops, and keeps them until the program ends.
 */
#include "BenchRatio.h"
#include "KelSaveBasicOFStream.h"
#include "SkarnCfgConfigLayout.h"
#include "TConfigLayoutXML.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// An XML layout of folders of 49 members below one root (50 parameters a
// folder), every member with limits, address, access levels and two texts.
std::string generatedLayout(int folders)
{
    // The root folder opened here stays open around all groups and is closed after the loop.
    std::string xml = "<?xml version=\"1.0\"?>\n<ModulInit>\n<PARAMETER><Name>root</Name>"
                      "<DataType Value=\"DT_FOLDER\"/><NextLowLewelParameter>\n";
    // The address runs on across folders in steps of 2, one 16-bit value each, so no two members
    // share one: folder 0 covers 0 to 96 and folder 1 starts at 98.
    int address = 0;
    for (int folder = 0; folder < folders; ++folder) {
        xml += "<PARAMETER><Name>group_" + std::to_string(folder) +
               "</Name><DataType Value=\"DT_FOLDER\"/><NextLowLewelParameter>\n";
        for (int member = 0; member < 49; ++member, address += 2) {
            xml +=
                "  <PARAMETER>\n    <Name>value_" + std::to_string(member) +
                "</Name>\n    <DataType Value=\"DT_SINT16\"/>\n"
                "    <Validation><ValidationSInt16 Max=\"1000\" Min=\"-1000\" Standard=\"0\"/></Validation>\n"
                "    <Traverse><TraversePTPR Address=\"" +
                std::to_string(address) +
                "\" BitMask=\"65535\" BitPosition=\"0\"/></Traverse>\n"
                "    <Security ReadLevel=\"SRLT_Customer\" WriteLevel=\"SWLT_Service\"/>\n"
                "    <Language><LanguageDE DescriptionLong=\"\" DescriptionShort=\"Wert\" Name=\"Wert\"/>"
                "<LanguageUK DescriptionLong=\"\" DescriptionShort=\"Value\" Name=\"Value\"/></Language>\n"
                "  </PARAMETER>\n";
        }
        xml += "</NextLowLewelParameter></PARAMETER>\n";
    }
    xml += "</NextLowLewelParameter></PARAMETER>\n</ModulInit>\n";
    return xml;
}

struct PackedLayout {
    std::string xml;
    std::filesystem::path file;
    // A folder counts as a parameter beside its 49 members, so 500 parameters make 10 folders,
    // with the root on top. A count below 50 would leave only the root.
    explicit PackedLayout(int parameters)
        : xml(generatedLayout(parameters / 50)),
          file(std::filesystem::temp_directory_path() /
               ("kel-bench-layout-" + std::to_string(::getpid()) + "-" + std::to_string(parameters) + ".cfg"))
    {
        KelSaveOFStream out(file.string(), std::ios::out, true);
        out << xml;
        // Closed here so that the file is complete before the first load opens it.
        out.close();
    }
    // Removes the file, so a copy of this object would delete it under the original; packed()
    // therefore holds each one through a single pointer.
    ~PackedLayout() { std::filesystem::remove(file); }
};

const PackedLayout &packed(const benchmark::State &state)
{
    static std::map<std::int64_t, std::unique_ptr<PackedLayout>> layouts;
    auto &layout = layouts[state.range(0)];
    if (!layout)
        layout = std::make_unique<PackedLayout>(static_cast<int>(state.range(0)));
    return *layout;
}

void XMLCALL noStart(void *, const XML_Char *, const XML_Char **) {}
void XMLCALL noEnd(void *, const XML_Char *) {}
// The names and the line breaks between elements arrive as character data, so the floor includes
// these calls as well.
void XMLCALL noText(void *, const XML_Char *, int) {}

} // namespace

// The whole load: container, checksum, unscrambling, parse and tree.
static void BM_LayoutLoadXml(benchmark::State &state)
{
    const auto &layout = packed(state);
    for (auto _ : state) {
        // The object lives for one round, so tearing down the tree is timed along with building
        // it.
        SkarnCfgConfigLayout loaded(layout.file.string());
        benchmark::DoNotOptimize(loaded.getParameters().data());
    }
    // Counts the XML text, not the packed file, so the byte rates of all three benchmarks compare
    // directly.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(layout.xml.size()));
}
BENCHMARK(BM_LayoutLoadXml)->Unit(benchmark::kMillisecond)->Arg(500)->Arg(5000)->Arg(50000);

// The share of the XML reader (events and tree) without the container.
static void BM_LayoutXmlReader(benchmark::State &state)
{
    const auto &layout = packed(state);
    for (auto _ : state) {
        std::istringstream document(layout.xml);
        TConfigLayoutXML reader;
        benchmark::DoNotOptimize(reader.read(document));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(layout.xml.size()));
}
BENCHMARK(BM_LayoutXmlReader)->Unit(benchmark::kMillisecond)->Arg(500)->Arg(5000)->Arg(50000);

// Expat alone over the same document, with empty callbacks.
static void BM_ExpatBareParse(benchmark::State &state)
{
    const auto &layout = packed(state);
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, noStart, noEnd);
        XML_SetCharacterDataHandler(parser, noText);
        // The document goes in as one final block. Its length must fit an int, which the largest
        // size, roughly 25 MB, does easily.
        benchmark::DoNotOptimize(
            XML_Parse(parser, layout.xml.data(), static_cast<int>(layout.xml.size()), 1));
        XML_ParserFree(parser);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(layout.xml.size()));
}
BENCHMARK(BM_ExpatBareParse)->Unit(benchmark::kMillisecond)->Arg(500)->Arg(5000)->Arg(50000);

KEL_BENCH_RATIO("XML layout load / bare Expat", BM_LayoutLoadXml, BM_ExpatBareParse, 2.0);
KEL_BENCH_RATIO("XML reader alone / bare Expat", BM_LayoutXmlReader, BM_ExpatBareParse, 0);
