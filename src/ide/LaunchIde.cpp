// Turns the process into the graphical environment and runs it until the user quits.
#include "LaunchIde.h"

#include "MainWindow.h"
#include "codeedit/Panels.h"
#include "codeedit/QDocument.h"
#include "codeedit/QEditor.h"
#include "settings/EditorSettings.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QScreen>
#include <QSettings>
#include <QStyleFactory>

#include <memory>
#include <optional>

namespace Zarta::IDE {

namespace {

// The flag that start-up adds to the code editor's defaults for every editor made afterwards.
constexpr int startUpEditorFlag = 0x1000;

template <class PanelType> void registerPanel()
{
    // NB: one creator per kind for the whole run; the registry does not own it.
    static CodeEdit::QPanelCreator<PanelType> creator;
    CodeEdit::QPanel::registerCreator(&creator);
}

} // namespace

void setApplicationNames()
{
    QCoreApplication::setOrganizationName("Zarta Team");
    QCoreApplication::setOrganizationDomain("zarta.org");
    QCoreApplication::setApplicationName("Z5");
}

void applyStartUpSettings()
{
    registerPanel<CodeEdit::QGotoLinePanel>();
    registerPanel<CodeEdit::QFoldPanel>();
    registerPanel<CodeEdit::QStatusPanel>();
    registerPanel<CodeEdit::QLineMarkPanel>();
    registerPanel<CodeEdit::QSearchReplacePanel>();
    registerPanel<CodeEdit::QLineNumberPanel>();
    registerPanel<CodeEdit::QLineChangePanel>();
    QApplication::setWindowIcon(QIcon(":/images/zarta-ico.png"));
    {
        // NB: the stored values are checked, so that a damaged settings file cannot make the
        // whole interface bold or its text unreadably small, and a size too large for this
        // screen is made smaller.
        const QSettings settings;
        if (const std::optional<QFont> font = readFont(settings, QApplication::font())) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            QApplication::setFont(
                screen != nullptr ? fittingFont(*font, screen->availableGeometry().size()) : *font);
        }
    }
    CodeEdit::QEditor::setDefaultFlags(CodeEdit::QEditor::defaultFlags() | startUpEditorFlag);
    CodeEdit::QDocument::setFont(QApplication::font());
}

int launchIde(int warningLevel, bool warnAboutRemovableFeatures,
              const std::vector<std::string>* packageList, bool fullLibraryErrors,
              const std::vector<std::string>& fileNames)
{
    setApplicationNames();
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    // The toolkit sees only the application's name, never the program's own command line.
    char applicationName[] = "Z5";
    char* argv[] = {applicationName, nullptr};
    int argc = 1;
    const auto application = std::make_unique<QApplication>(argc, argv);
    applyStartUpSettings();
    auto mainWindow =
        std::make_unique<MainWindow>(warningLevel, warnAboutRemovableFeatures, packageList,
                                     fullLibraryErrors, nullptr, fileNames);
    mainWindow->showNormal();
    const int result = QApplication::exec();
    // NB: the window joins the interpreter thread, before main destroys the library's state.
    mainWindow.reset();
    return result;
}

} // namespace Zarta::IDE
