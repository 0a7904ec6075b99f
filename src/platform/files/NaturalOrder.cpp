#include "platform/files/NaturalOrder.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// "sv_SE.UTF-8@euro" -> "sv_SE"; the C locale has no language, so the untailored order.
std::string collationLocale(std::string_view name) {
    const std::string_view language = name.substr(0, name.find_first_of(".@"));
    if (language.empty() || language == "C" || language == "POSIX") return "root";
    return std::string(language);
}

std::string_view fromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return {};
}

} // namespace

NaturalOrder::NaturalOrder(std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    m_collator = ucol_open(collationLocale(locale).c_str(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        m_collator = ucol_open("root", &status);
    }
    if (U_FAILURE(status)) {
        m_collator = nullptr; // without collation data: byte order alone
        return;
    }
    ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    ucol_setAttribute(m_collator, UCOL_STRENGTH, UCOL_TERTIARY, &status);
}

NaturalOrder::~NaturalOrder() {
    if (m_collator) ucol_close(m_collator);
}

const NaturalOrder& NaturalOrder::user() {
    static const NaturalOrder order(fromEnvironment());
    return order;
}

std::string NaturalOrder::key(std::string_view name) const {
    std::string out;
    if (!m_collator) return out.append(name);
    // A folder of 100,000 names makes 100,000 keys: names up to the file systems' 255 bytes
    // are converted on the stack, so each key costs one allocation.
    UChar onStack[512];
    std::vector<UChar> onHeap;
    UChar* text = onStack;
    if (name.size() + 1 > std::size(onStack)) {
        onHeap.resize(name.size() + 1);
        text = onHeap.data();
    }
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Bytes that are not UTF-8 collate as U+FFFD; the bytes appended below still tell such
    // names apart.
    u_strFromUTF8WithSub(text, static_cast<int32_t>(name.size() + 1), &length, name.data(),
                         static_cast<int32_t>(name.size()), 0xfffd, nullptr, &status);
    if (U_FAILURE(status)) length = 0;
    uint8_t keyOnStack[1024];
    int32_t size = ucol_getSortKey(m_collator, text, length, keyOnStack, sizeof keyOnStack);
    out.reserve(static_cast<std::size_t>(size) + name.size());
    if (size <= static_cast<int32_t>(sizeof keyOnStack)) {
        out.assign(reinterpret_cast<const char*>(keyOnStack), static_cast<std::size_t>(size));
    } else {
        out.resize(static_cast<std::size_t>(size));
        ucol_getSortKey(m_collator, text, length, reinterpret_cast<uint8_t*>(out.data()), size);
    }
    // The key ends in its only zero byte, so the name's bytes after it decide ties without
    // ever outweighing the collation.
    return out.append(name);
}

bool naturalLess(std::string_view a, std::string_view b) {
    return NaturalOrder::user().less(a, b);
}
