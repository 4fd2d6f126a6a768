// Helpers shared by the library's tests: checking raised errors, and numbers from and to text.
#ifndef ZARTA_TESTS_LIBRARYTESTING_H
#define ZARTA_TESTS_LIBRARYTESTING_H

#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace Zarta::Testing {

// Runs f and checks that it raises exactly code with the where text where.
inline void ExpectError(const std::function<void()>& f, ERR::ID code, const std::string& where)
{
    try {
        f();
        ADD_FAILURE() << "no error; expected " << code << " at \"" << where << "\"";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), code) << err.myWhere();
        EXPECT_EQ(err.myWhere(), where);
    }
}

// x itself, under another name: for the tests of x = x and x -= x, whose spelled-out form
// compilers warn of as a mistake.
template <typename T> T& Itself(T& x)
{
    return x;
}

// The big integer written in decimal.
inline ZZ Z(const char* decimal)
{
    return ZZ(decimal);
}

// What the stream output operator writes for x.
template <typename T> std::string Text(const T& x)
{
    std::ostringstream out;
    out << x;
    return out.str();
}

} // namespace Zarta::Testing

#endif
