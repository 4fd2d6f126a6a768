// The console under a flood of output, offscreen: 10^5 short lines printed by the interpreter
// thread into the output window, against zarta printing them to a file, with a probe timer on
// the GUI thread that measures how long the GUI thread is kept busy; and the time from start-up
// to the first prompt.
#include "MainWindow.h"
#include "console/Console.h"

#include "Zarta/GlobalManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <time.h>

namespace {

constexpr int lines = 100000;
const std::string program =
    "For I := 1 To " + std::to_string(lines) + " Do PrintLn \"line \", I; EndFor;";

template <class Condition> void runEventsUntil(Condition condition)
{
    while (!condition()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// CPU seconds of the calling thread, and of the finished child processes; on a loaded machine
// they tell more than the wall clock.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double childrenCpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

bool isReady(Zarta::IDE::Console& console)
{
    return console.inputTextEdit->isEnabled() &&
           console.interpreter().getStatus() == Zarta::InterpreterNS::IS_WAITING_FOR_COMMAND &&
           console.session().commands().pendingCommands() == 0 &&
           console.outputTextEdit->document()->lastBlock().text() == "# ";
}

void floodConsole(benchmark::State& state, Zarta::IDE::Console& console);

// zarta printing the lines to a file.
void ZartaToFile(benchmark::State& state)
{
    const std::filesystem::path directory = std::filesystem::temp_directory_path();
    const std::string script = (directory / "console-bench.zarta5").string();
    const std::string output = (directory / "console-bench.out").string();
    std::ofstream(script) << program << "\n";
    const double cpuBefore = childrenCpuMilliseconds();
    for (auto _ : state) {
        const std::string command = "cd " + directory.string() +
                                    " && " ZARTA_RUNNER_PATH " --no-preamble " + script + " > " +
                                    output;
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("zarta failed");
    }
    state.counters["zarta_cpu_ms"] =
        (childrenCpuMilliseconds() - cpuBefore) / static_cast<double>(state.iterations());
    std::filesystem::remove(script);
    std::filesystem::remove(output);
}
BENCHMARK(ZartaToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same lines typed into the console; the probe timer's longest gap is its counter.
void ConsoleOffscreen(benchmark::State& state)
{
    Zarta::IDE::MainWindow window(2, true, nullptr, false);
    window.show();
    Zarta::IDE::Console& console = *window.console();
    floodConsole(state, console);
}
BENCHMARK(ConsoleOffscreen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void ConsoleWithoutHighlighters(benchmark::State& state)
{
    Zarta::IDE::Console console{Zarta::IDE::SessionSettings()};
    console.show();
    floodConsole(state, console);
}
BENCHMARK(ConsoleWithoutHighlighters)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void floodConsole(benchmark::State& state, Zarta::IDE::Console& console)
{
    runEventsUntil([&] { return isReady(console); });
    double longestGap = 0;
    double guiCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        console.outputTextEdit->clear();
        state.ResumeTiming();
        QElapsedTimer sinceLastProbe;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, static_cast<double>(sinceLastProbe.restart()));
        });
        console.inputTextEdit->setPlainText(QString::fromStdString(program));
        sinceLastProbe.start();
        probe.start();
        const double cpuBefore = threadCpuMilliseconds();
        console.onEnterCommandClicked();
        runEventsUntil([&] { return isReady(console); });
        guiCpu += threadCpuMilliseconds() - cpuBefore;
        probe.stop();
    }
    state.counters["probe_longest_gap_ms"] = longestGap;
    state.counters["gui_cpu_ms"] = guiCpu / static_cast<double>(state.iterations());
    state.counters["output_lines"] = console.outputTextEdit->document()->blockCount();
    console.shutDown();
}

// From building the main window (which starts the interpreter thread and loads the packages) to
// the first prompt in the output window.
void FirstPrompt(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = std::make_unique<Zarta::IDE::MainWindow>(2, true, nullptr, false);
        window->show();
        runEventsUntil([&] { return isReady(*window->console()); });
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstPrompt)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const Zarta::GlobalManager manager;
    char name[] = "Z5";
    char* qtArgv[] = {name, nullptr};
    int qtArgc = 1;
    QApplication application(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
