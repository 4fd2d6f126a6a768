// Throughput of reading source files line by line, the first step of sourcing a file.
#include "core/LineProviders.h"

#include <benchmark/benchmark.h>
#include <boost/intrusive_ptr.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Writes a source file of the given number of lines and removes it at the end.
class SourceFile
{
public:
    // The process id in the name keeps benchmark processes running at once apart. Two objects
    // alive together in one process would share one path, so each run makes a single one.
    SourceFile(long lines, const char* lineEnd)
        : myPath(std::filesystem::temp_directory_path() /
                 ("zarta-bench-" + std::to_string(getpid()) + ".zarta5"))
    {
        // Binary mode writes lineEnd byte for byte. The stream closes when the constructor
        // returns, so the text is complete before it is read.
        std::ofstream out(myPath, std::ios::binary);
        for (long i = 0; i < lines; ++i)
            out << "  X := X + " << i << "; // a line of ordinary length" << lineEnd;
    }
    ~SourceFile() { std::filesystem::remove(myPath); }
    // A copy would hold the same path, and whichever object died first would delete the file under
    // the other.
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    std::string path() const { return myPath.string(); }

private:
    std::filesystem::path myPath;
};

void readWholeFile(benchmark::State& state, const char* lineEnd)
{
    const SourceFile file(state.range(0), lineEnd);
    const Zarta::LexerNS::LexerStatus lexerStatus;
    const Zarta::LexerNS::ParserStatus parserStatus;
    for (auto _ : state) {
        // Each pass reads to the end of the input, so the next one needs a fresh provider; its
        // construction is part of the measured time.
        boost::intrusive_ptr<Zarta::LexerNS::FileLineProvider> provider(
            new Zarta::LexerNS::FileLineProvider(file.path()));
        std::string chars;
        long lines = 0;
        while (provider->readNextLine(lexerStatus, parserStatus, chars)) {
            chars.clear();
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    // Items are lines, so the reported rate is lines per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FileLineProviderLF(benchmark::State& state)
{
    readWholeFile(state, "\n");
}
BENCHMARK(BM_FileLineProviderLF)->Arg(10000);

void BM_FileLineProviderCRLF(benchmark::State& state)
{
    readWholeFile(state, "\r\n");
}
BENCHMARK(BM_FileLineProviderCRLF)->Arg(10000);

} // namespace
