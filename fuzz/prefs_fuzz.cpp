// libFuzzer target: the preferences reader and the window-fit rule over arbitrary bytes.
#include "settings/core/PrefsFormat.h"

#include <QRect>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The first 8 bytes give the available area as four 16-bit values, a range that covers any
// real screen layout, negative origins of secondary screens included; the rest is the file.
constexpr size_t AreaBytes = 8;

int16_t read16(const uint8_t* p) {
    int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < AreaBytes) return 0;
    const QRect area(read16(data), read16(data + 2), read16(data + 4), read16(data + 6));
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data + AreaBytes),
                                             static_cast<qsizetype>(size - AreaBytes));
    const PrefsParse parsed = parsePrefs(text, area);

    if (!text.isEmpty() && !parsed.customOpen) __builtin_trap();
    if (parsed.failed || !parsed.customOpen.value_or(false)) return 0;

    const PrefsData& d = parsed.data;
    for (int i = 0; i < PrefsEntryCount; ++i) {
        const bool isBool = std::holds_alternative<bool>(d[i]);
        if (isBool != isPrefsBoolIndex(i) || (!isBool && !std::holds_alternative<int>(d[i])))
            __builtin_trap();
    }
    const int speed = prefsInt(d[PrefsIndex::Speed]);
    const int fitting = prefsInt(d[PrefsIndex::Fitting]);
    const int rotation = prefsInt(d[PrefsIndex::Rotation]);
    if (speed < 1 || speed > 10 || fitting < 0 || fitting > 2 || rotation < 0 || rotation > 4)
        __builtin_trap();
    const int64_t left = prefsInt(d[PrefsIndex::Left]);
    const int64_t top = prefsInt(d[PrefsIndex::Top]);
    const int64_t width = prefsInt(d[PrefsIndex::Width]);
    const int64_t height = prefsInt(d[PrefsIndex::Height]);
    // The promises of the fit rule: the window starts inside the area and reaches at most its
    // right and bottom edges (one past the last column and row), wherever the area starts.
    const int64_t right = int64_t(area.left()) + area.width();
    const int64_t bottom = int64_t(area.top()) + area.height();
    if (left < area.left() || top < area.top() || left + width > right || top + height > bottom)
        __builtin_trap();

    // Repaired values are a fixed point: written and read again they come back unchanged.
    const PrefsParse again = parsePrefs(encodePrefs(true, d), area);
    if (again.failed || again.customOpen != true || again.data != d) __builtin_trap();
    return 0;
}
