// The one application object that all offscreen IDE tests of a test program share.
#ifndef ZARTA_TESTS_IDE_TESTAPPLICATION_H
#define ZARTA_TESTS_IDE_TESTAPPLICATION_H

#include <QApplication>

namespace Zarta::IDE {

// Creates the application on the offscreen platform on first use and answers it; it is
// destroyed after the last test, while the toolkit's own global objects still exist. The
// settings store of the tests lies in a temporary folder.
QApplication& testApplication();

} // namespace Zarta::IDE

#endif
