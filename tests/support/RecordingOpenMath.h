// An OpenMath writer for the library's tests that records what it is sent, so that a test can
// compare the sequence of calls an object's OpenMath output makes with the expected one.
#ifndef ZARTA_TESTS_RECORDINGOPENMATH_H
#define ZARTA_TESTS_RECORDINGOPENMATH_H

#include "Zarta/MachineInteger.h"
#include "Zarta/OpenMath.h"
#include "Zarta/ZZ.h"

#include "LibraryTesting.h"

#include <string>

namespace Zarta::Testing {

// Appends one item per call to log, items separated by blanks: numbers in decimal, symbols as
// "cd.name", the start and end of an application as "(" and ")", of an object as "object(" and
// ")object".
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

// What an OpenMath writer is sent for x.
template <typename T> std::string OpenMathText(const T& x)
{
    std::string log;
    OpenMathOutput out(new RecordingOpenMath(log));
    out << x;
    return log;
}

} // namespace Zarta::Testing

#endif // ZARTA_TESTS_RECORDINGOPENMATH_H
