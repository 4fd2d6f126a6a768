// An OpenMath writer for tests that records what it is sent as one line of text.
#ifndef ZARTA_TESTS_RECORDINGOPENMATH_H
#define ZARTA_TESTS_RECORDINGOPENMATH_H

#include "LibraryTesting.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/OpenMath.h"
#include "Zarta/ZZ.h"

#include <string>

namespace Zarta::Testing {

// Records one space-separated entry per call: integers in decimal, symbols as cd.name, "(" and
// ")" for the start and end of an application.
class RecordingOpenMath : public OpenMathOutputBase
{
public:
    explicit RecordingOpenMath(std::string& log) : myLog(log) {}

    void mySend(MachineInteger n) override { myAppend(Text(AsWideInteger(n))); }
    void mySend(const ZZ& N) override { myAppend(Text(N)); }
    void mySend(const OpenMathSymbol& s) override { myAppend(s.myCD() + "." + s.myName()); }
    void mySendApplyStart() override { myAppend("("); }
    void mySendApplyEnd() override { myAppend(")"); }
    void mySendObjectStart() override { myAppend("object("); }
    void mySendObjectEnd() override { myAppend(")object"); }

private:
    void myAppend(const std::string& item) { myLog += (myLog.empty() ? "" : " ") + item; }
    std::string& myLog;
};

} // namespace Zarta::Testing

#endif // ZARTA_TESTS_RECORDINGOPENMATH_H
