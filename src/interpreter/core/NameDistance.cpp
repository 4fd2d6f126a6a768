// The distance between two names used to suggest similar field and variable names.
#include "core/NameDistance.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace Zarta::InterpreterNS {

namespace {

std::string lowerCased(const std::string& name)
{
    std::string result = name;
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

} // namespace

std::size_t nameDistance(const std::string& first, const std::string& second)
{
    const std::string a = lowerCased(first);
    const std::string b = lowerCased(second);
    if (a.empty())
        return b.size();
    if (b.empty())
        return a.size();
    const std::size_t columns = b.size() + 1;
    std::vector<std::size_t> d((a.size() + 1) * columns);
    const auto at = [&d, columns](std::size_t i, std::size_t j) -> std::size_t& {
        return d[i * columns + j];
    };
    for (std::size_t i = 0; i <= a.size(); ++i)
        at(i, 0) = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        at(0, j) = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t best = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1,
                                         at(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // NB: the transposition term starts at the third character of both names, so that
            // exchanging the first two characters costs 2.
            if (i > 2 && j > 2)
                best = std::min(best, at(i - 2, j - 2) + 1 + (b[j - 1] == a[i - 2] ? 0 : 1) +
                                          (a[i - 1] == b[j - 2] ? 0 : 1));
            at(i, j) = best;
        }
    return at(a.size(), b.size());
}

std::size_t allowedNameDistance(std::size_t n)
{
    if (n < 2)
        return 0;
    return n < 5 ? 1 : 2;
}

} // namespace Zarta::InterpreterNS
