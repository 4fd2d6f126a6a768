// Polynomials of a sparse polynomial ring read from text, for writing expected answers as data:
// sums of terms such as "-3/2*x^2*y + z - 1", the indeterminates named by their symbols.
#ifndef ZARTA_TESTS_POLYPARSING_H
#define ZARTA_TESTS_POLYPARSING_H

#include "LibraryTesting.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QQ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ZZ.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace Zarta::Testing {

// The polynomial of P written in text: terms joined by + and -, each a product (by * or ^) of
// an optional integer or fraction and indeterminates with optional powers.  A malformed text
// is a failure of the calling test, and gives 0.
inline RingElem ReadPoly(const SparsePolyRing& P, const std::string& text)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < NumIndets(P); ++i)
        names.push_back(Text(P->myIndetSymbol(i)));
    std::size_t pos = 0;
    const auto skip = [&]() {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
    };
    const auto number = [&]() {
        std::string digits;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
            digits += text[pos++];
        return ZZ(digits.c_str());
    };
    RingElem sum(P);
    skip();
    bool first = true;
    while (pos < text.size()) {
        bool negative = false;
        if (text[pos] == '+' || text[pos] == '-') {
            negative = text[pos] == '-';
            ++pos;
            skip();
        } else if (!first) {
            ADD_FAILURE() << "expected + or - at " << pos << " in " << text;
            return RingElem(P);
        }
        first = false;
        RingElem term(P, 1);
        for (;;) {
            skip();
            if (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
                const ZZ num = number();
                ZZ den(1);
                if (pos < text.size() && text[pos] == '/') {
                    ++pos;
                    den = number();
                }
                term *= RingElem(P, QQ(num, den));
            } else {
                std::size_t best = 0;
                std::size_t bestLen = 0;
                for (std::size_t i = 0; i < names.size(); ++i)
                    if (names[i].size() > bestLen &&
                        text.compare(pos, names[i].size(), names[i]) == 0) {
                        best = i;
                        bestLen = names[i].size();
                    }
                if (bestLen == 0) {
                    ADD_FAILURE() << "unknown indeterminate at " << pos << " in " << text;
                    return RingElem(P);
                }
                pos += bestLen;
                std::int32_t e = 1;
                if (pos < text.size() && text[pos] == '^') {
                    ++pos;
                    e = static_cast<std::int32_t>(std::stol(text.substr(pos)));
                    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
                        ++pos;
                }
                term *= IndetPower(P, static_cast<std::int32_t>(best), e);
            }
            skip();
            if (pos < text.size() && text[pos] == '*') {
                ++pos;
                continue;
            }
            break;
        }
        sum += negative ? -term : term;
        skip();
    }
    return sum;
}

inline std::vector<RingElem> ReadPolys(const SparsePolyRing& P,
                                       const std::vector<std::string>& texts)
{
    std::vector<RingElem> ans;
    for (const std::string& t : texts)
        ans.push_back(ReadPoly(P, t));
    return ans;
}

} // namespace Zarta::Testing

#endif // ZARTA_TESTS_POLYPARSING_H
