/*
 * Times reading and storing a generated command file of 10000 commands, with a floor beside each
 * benchmark that does only the bare part of the work: Expat with empty callbacks, a line split, a
 * plain file write. The input comes from files(), which builds both forms once per command count,
 * before the timed loops, and hands out the same object from then on. The store benchmark fills
 * its object through readXml first, so it relies on the reader as well.
 */
#include "BenchRatio.h"
#include "CommandExecuteFile.h"
#include "TraceFolder.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// A command file of n commands, every key set, in both forms.
struct CommandFiles {
    std::string xml;
    std::string text;
    // The XML form comes from the class's own writer, the text form is spelt out by hand. Both
    // must carry the same values, so a change to one belongs in the other too.
    explicit CommandFiles(int commands)
    {
        CommandExecuteFile file;
        file.General = {1, 3};
        file.Protocol = {"logs\\run.log", 1, 1, 1, 1, 1};
        text = "GENERAL Repeat=\"1\" Loop=\"3\"\r\nPROTOCOL FileName=\"logs\\run.log\" Send=\"1\" Receive=\"1\" "
               "Status=\"1\" Date=\"1\" Time=\"1\"\r\n";
        for (int i = 0; i < commands; ++i) {
            // XML does not allow a raw ampersand in a value, while the text form carries it as it
            // is.
            const std::string send = "PC" + std::to_string(i) + " &x";
            file.CommandVector.push_back(
                std::make_unique<CommandExecuteFile::TCommand>(send, "OK", 300, 2, 50, 1 + i % 3, i % 7 == 0));
            // Loop runs 1, 2, 3 and Breakpoint is set on every seventh command: command 7 gets
            // Loop 2 and Breakpoint 1, command 8 gets Loop 3 and Breakpoint 0.
            text += "x Send=\"" + send + "\" Receive=\"OK\" ReceiveMessages=\"2\" ReceiveTimeOut=\"300\" TimeOut=\"50\"" +
                    " Loop=\"" + std::to_string(1 + i % 3) + "\" Breakpoint=\"" + (i % 7 == 0 ? "1" : "0") + "\"\r\n";
        }
        xml = file.xmlText();
    }
};

const CommandFiles &files(const benchmark::State &state)
{
    static std::map<std::int64_t, std::unique_ptr<CommandFiles>> made;
    auto &files = made[state.range(0)];
    if (!files)
        files = std::make_unique<CommandFiles>(static_cast<int>(state.range(0)));
    return *files;
}

// A trace folder of this process for the writers, removed afterwards.
struct BenchTraceFolder {
    // The process id keeps two runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kel-bench-cmd-" + std::to_string(::getpid()));
    BenchTraceFolder() { platform::setTraceFolder(folder); }
    ~BenchTraceFolder()
    {
        // The setting is cleared before the folder goes, so it does not keep pointing at a deleted
        // directory.
        platform::setTraceFolder({});
        std::filesystem::remove_all(folder);
    }
};

using Reader = std::optional<CommandFileError> (CommandExecuteFile::*)(std::istream &, const std::string &);

// The member pointer lets both readers share one loop. Each round gets a new stream and a new
// object, so commands do not pile up in CommandVector; copying the text into the stream is timed
// too.
void readBench(benchmark::State &state, const std::string &text, Reader read)
{
    for (auto _ : state) {
        std::istringstream in(text);
        CommandExecuteFile file;
        benchmark::DoNotOptimize((file.*read)(in, {}));
        benchmark::DoNotOptimize(file.CommandVector.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void XMLCALL noStart(void *, const XML_Char *, const XML_Char **) {}
void XMLCALL noEnd(void *, const XML_Char *) {}

} // namespace

static void BM_CommandFileReadXml(benchmark::State &state)
{
    readBench(state, files(state).xml, &CommandExecuteFile::readXml);
}
BENCHMARK(BM_CommandFileReadXml)->Unit(benchmark::kMillisecond)->Arg(10000);

// Expat alone over the same file in the same blocks, with empty callbacks.
static void BM_CommandFileExpatFloor(benchmark::State &state)
{
    const auto &f = files(state);
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, noStart, noEnd);
        // A block shorter than 512 bytes ends the document: 1200 bytes go in as 512, 512 and 176.
        // At an exact multiple, such as 1024, an empty third block carries the last flag.
        for (std::size_t at = 0;; at += 512) {
            const std::size_t n = std::min<std::size_t>(512, f.xml.size() - at);
            const bool last = n < 512;
            benchmark::DoNotOptimize(XML_Parse(parser, f.xml.data() + at, static_cast<int>(n), last));
            if (last)
                break;
        }
        XML_ParserFree(parser);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.xml.size()));
}
BENCHMARK(BM_CommandFileExpatFloor)->Unit(benchmark::kMillisecond)->Arg(10000);

static void BM_CommandFileReadText(benchmark::State &state)
{
    readBench(state, files(state).text, &CommandExecuteFile::readText);
}
BENCHMARK(BM_CommandFileReadText)->Unit(benchmark::kMillisecond)->Arg(10000);

// Splitting the same text into lines, nothing else.
static void BM_CommandFileLinesFloor(benchmark::State &state)
{
    const auto &f = files(state);
    for (auto _ : state) {
        std::istringstream in(f.text);
        std::string line;
        std::size_t lines = 0;
        // Gives 10002 lines for 10000 commands, as the GENERAL and PROTOCOL lines come first; the
        // carriage return stays on each line.
        while (std::getline(in, line))
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.text.size()));
}
BENCHMARK(BM_CommandFileLinesFloor)->Unit(benchmark::kMillisecond)->Arg(10000);

// The writer, to "store_test.xml" in a trace folder of its own.
static void BM_CommandFileStoreXml(benchmark::State &state)
{
    const auto &f = files(state);
    std::istringstream in(f.xml);
    CommandExecuteFile file;
    // Read once outside the loop, so that only the storing is timed.
    file.readXml(in);
    const BenchTraceFolder traces;
    for (auto _ : state)
        benchmark::DoNotOptimize(file.StoreCommandVectorXMLExecute());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.xml.size()));
}
BENCHMARK(BM_CommandFileStoreXml)->Unit(benchmark::kMillisecond)->Arg(10000);

// Writing the same bytes to a file, nothing else.
static void BM_CommandFileWriteFloor(benchmark::State &state)
{
    const auto &f = files(state);
    const BenchTraceFolder traces;
    for (auto _ : state) {
        // Truncating makes each round write the file from its start instead of letting it grow;
        // opening and closing count as part of the floor.
        const int fd = platform::openTraceFile("floor.xml", platform::TraceOpen::Truncate);
        benchmark::DoNotOptimize(platform::writeAll(fd, f.xml));
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.xml.size()));
}
BENCHMARK(BM_CommandFileWriteFloor)->Unit(benchmark::kMillisecond)->Arg(10000);

KEL_BENCH_RATIO("command file XML read / bare Expat", BM_CommandFileReadXml, BM_CommandFileExpatFloor, 3.0);
// Every line is searched for the four section words and up to seven keys.
KEL_BENCH_RATIO("command file text read / line split", BM_CommandFileReadText, BM_CommandFileLinesFloor, 20.0);
KEL_BENCH_RATIO("command file XML store / plain write", BM_CommandFileStoreXml, BM_CommandFileWriteFloor, 5.0);
