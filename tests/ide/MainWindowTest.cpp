// Offscreen tests of the IDE's main window.
#include "MainWindow.h"
#include "LaunchIde.h"
#include "TestApplication.h"

#include <QApplication>
#include <QSettings>

#include <gtest/gtest.h>

namespace Zarta::IDE {
namespace {

// The application object shared by all IDE tests.
QApplication& application()
{
    return testApplication();
}

TEST(MainWindow, KeepsTheStartUpSettings)
{
    application();
    const std::vector<std::string> packages = {"packages/a.zpkg5", "packages/b.zpkg5"};
    MainWindow window(3, false, &packages, true);
    EXPECT_EQ(window.objectName(), "MainWindow");
    EXPECT_EQ(window.windowTitle(), "Z5 - Zarta 5 IDE");
    EXPECT_EQ(window.size(), QSize(800, 600));
    EXPECT_EQ(window.myWarningLevel(), 3);
    EXPECT_FALSE(window.myWarnsAboutRemovableFeatures());
    EXPECT_TRUE(window.myHasFullLibraryErrors());
    EXPECT_EQ(window.myPackageList(), packages);
    window.show();
    EXPECT_TRUE(window.isVisible());
}

TEST(MainWindow, ApplicationNamesSelectTheSettingsStore)
{
    application();
    setApplicationNames();
    EXPECT_EQ(QCoreApplication::organizationName(), "Zarta Team");
    EXPECT_EQ(QCoreApplication::applicationName(), "Z5");
    const QSettings settings;
    EXPECT_TRUE(settings.fileName().contains("Zarta Team"));
    EXPECT_TRUE(settings.fileName().contains("Z5"));
}

} // namespace
} // namespace Zarta::IDE
