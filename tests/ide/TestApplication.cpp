// The one application object that all offscreen IDE tests of a test program share.
#include "TestApplication.h"

#include "Zarta/GlobalManager.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace Zarta::IDE {
namespace {

std::unique_ptr<QApplication>& application()
{
    static std::unique_ptr<QApplication> app;
    return app;
}

// The library's global state, which the consoles' interpreters use; it outlives every window.
std::unique_ptr<GlobalManager>& globalManager()
{
    static std::unique_ptr<GlobalManager> manager;
    return manager;
}

// Destroying the application at program exit instead would run after the toolkit has torn
// down global objects that it still uses, such as its input devices.
class ApplicationEnvironment : public testing::Environment
{
public:
    void SetUp() override { globalManager() = std::make_unique<GlobalManager>(); }
    void TearDown() override
    {
        application().reset();
        globalManager().reset();
    }
};

[[maybe_unused]] const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

QApplication& testApplication()
{
    if (!application()) {
        static char name[] = "Z5";
        static char* argv[] = {name, nullptr};
        static int argc = 1;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application() = std::make_unique<QApplication>(argc, argv);
        // The tests' own settings store, so that they neither read nor change the user's.
        static QTemporaryDir settingsDirectory;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDirectory.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDirectory.path());
    }
    return *application();
}

} // namespace Zarta::IDE
