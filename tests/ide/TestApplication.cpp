// The one application object that all offscreen IDE tests of a test program share.
#include "TestApplication.h"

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

// Destroying the application at program exit instead would run after the toolkit has torn
// down global objects that it still uses, such as its input devices.
class ApplicationEnvironment : public testing::Environment
{
public:
    void TearDown() override { application().reset(); }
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
