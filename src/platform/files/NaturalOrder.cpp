#include "platform/files/NaturalOrder.h"

#include <cstddef>

namespace {

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

unsigned char folded(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Compares two digit runs by value without converting them, so runs of any length work.
// Leading zeros are skipped; the longer significant part is the larger number.
int compareNumbers(std::string_view a, std::string_view b) {
    std::size_t za = 0, zb = 0;
    while (za < a.size() && a[za] == '0')
        ++za;
    while (zb < b.size() && b[zb] == '0')
        ++zb;
    const std::size_t la = a.size() - za, lb = b.size() - zb;
    if (la != lb) return la < lb ? -1 : 1;
    const int c = a.substr(za).compare(b.substr(zb));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::size_t digitRunEnd(std::string_view s, std::size_t i) {
    while (i < s.size() && isDigit(static_cast<unsigned char>(s[i])))
        ++i;
    return i;
}

// Names split into tokens: a whole digit run, or one byte folded to lower case. A digit run
// ranks where the digit characters rank among the other bytes, which keeps the order total.
int compareIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        const bool da = isDigit(ca), db = isDigit(cb);
        if (da && db) {
            const std::size_t ea = digitRunEnd(a, i), eb = digitRunEnd(b, j);
            if (const int c = compareNumbers(a.substr(i, ea - i), b.substr(j, eb - j))) return c;
            i = ea;
            j = eb;
            continue;
        }
        const unsigned char ka = da ? '0' : folded(ca);
        const unsigned char kb = db ? '0' : folded(cb);
        if (ka != kb) return ka < kb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

} // namespace

bool naturalLess(std::string_view a, std::string_view b) {
    if (const int c = compareIgnoringCase(a, b)) return c < 0;
    return a < b;
}
