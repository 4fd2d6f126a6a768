// Opening, colouring and typing in a source editor holding a long file, on the offscreen
// platform: what a user waits for when opening a file and at every key.
#include "LaunchIde.h"
#include "codeedit/QEditor.h"
#include "codeedit/QFormatScheme.h"
#include "codeedit/QLanguageFactory.h"
#include "editor/SourceEditor.h"
#include "editor/UserPrompts.h"
#include "settings/ColorSchemes.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace Zarta::IDE {
namespace {

// An editor's surroundings without a main window.
class BenchHost : public SourceEditorHost
{
public:
    CodeEdit::QEditorInputBinding* newInputBinding() override { return nullptr; }
    void fillFormatScheme(CodeEdit::QFormatScheme& scheme) override
    {
        IDE::fillFormatScheme(lumoScheme(), scheme);
    }
    SourceEditor* findEditor(const QString&, bool) override { return nullptr; }
    bool isInterpreterWaitingForCommand() override { return true; }
    void runDeferred(const QString&) override {}
    UserPrompts& prompts() override { return UserPrompts::standard(); }
};

// A source file of lines lines, each kind of token on the way: definitions, loops, strings,
// numbers, comments.
QString writeSource(const QTemporaryDir& directory, int lines)
{
    const QString path = directory.path() + "/long.zarta5";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const char* const pattern[] = {
        "Define F(N) -- the sum of the first N squares\n",
        "  S := 0; For I := 1 To N Do S := S + I^2; EndFor;\n",
        "  If S > 1000 Then PrintLn \"big: \", S; Else Return S * 3/4; EndIf;\n",
        "  /* a comment */ Return [S, \"text\", True, Record[A := 1]];\n",
        "EndDefine;\n",
    };
    for (int i = 0; i < lines; ++i)
        file.write(pattern[i % 5]);
    return path;
}

bool isColoured(const QTextBlock& block)
{
    return !block.layout()->formats().isEmpty();
}

// Until the editor shows the file with every line coloured.
void BM_OpenAndHighlight(benchmark::State& state)
{
    const QTemporaryDir directory;
    const QString path = writeSource(directory, static_cast<int>(state.range(0)));
    BenchHost host;
    for (auto _ : state) {
        auto editor = std::make_unique<SourceEditor>(host, nullptr);
        const bool ok = editor->loadFile(path).ok;
        if (!ok || !isColoured(editor->editor()->document()->lastBlock().previous()))
            state.SkipWithError("not loaded or not coloured");
        // Closing the editor is not part of opening it.
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndHighlight)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same text in a bare editor widget, without colours or panels: the toolkit's own share.
void BM_OpenBare(benchmark::State& state)
{
    const QTemporaryDir directory;
    QFile file(writeSource(directory, static_cast<int>(state.range(0))));
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(file.readAll());
    for (auto _ : state) {
        CodeEdit::QEditor editor(nullptr, false);
        editor.setText(text);
        benchmark::DoNotOptimize(editor.document()->blockCount());
    }
}
BENCHMARK(BM_OpenBare)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bare editor widget with the language's colours, without panels.
void BM_OpenColouredWithoutPanels(benchmark::State& state)
{
    const QTemporaryDir directory;
    QFile file(writeSource(directory, static_cast<int>(state.range(0))));
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(file.readAll());
    CodeEdit::QFormatScheme scheme;
    IDE::fillFormatScheme(lumoScheme(), scheme);
    CodeEdit::QLanguageFactory languages(&scheme);
    languages.addDefinitionPath(QStringLiteral(":/qxs"));
    for (auto _ : state) {
        CodeEdit::QEditor editor(nullptr, false);
        languages.setLanguage(&editor, QStringLiteral("a.zarta5"));
        editor.setText(text);
        benchmark::DoNotOptimize(editor.document()->blockCount());
    }
}
BENCHMARK(BM_OpenColouredWithoutPanels)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TypeAKey(benchmark::State& state)
{
    const QTemporaryDir directory;
    const QString path = writeSource(directory, static_cast<int>(state.range(0)));
    BenchHost host;
    SourceEditor editor(host, nullptr);
    editor.resize(800, 600);
    editor.show();
    editor.loadFile(path);
    // In the middle of the file, inside a definition.
    editor.showLocation(static_cast<int>(state.range(0)) / 2 + 2, 8);
    QCoreApplication::processEvents();
    int typed = 0;
    for (auto _ : state) {
        // A letter, then a quote that opens a string up to the next line's end, so that
        // the colouring of the following lines changes too; both repainted.
        for (const QString& text : {QStringLiteral("x"), QStringLiteral("\"")}) {
            QKeyEvent press(QEvent::KeyPress, text == "x" ? Qt::Key_X : Qt::Key_QuoteDbl,
                            Qt::NoModifier, text);
            QCoreApplication::sendEvent(editor.editor(), &press);
            QCoreApplication::processEvents();
            ++typed;
        }
        QKeyEvent undo(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(editor.editor(), &undo);
        QCoreApplication::processEvents();
        ++typed;
    }
    state.counters["per key"] =
        benchmark::Counter(typed, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypeAKey)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Zarta::IDE

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Zarta::IDE::setApplicationNames();
    Zarta::IDE::applyStartUpSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
