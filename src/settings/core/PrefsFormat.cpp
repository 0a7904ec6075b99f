/*
 * Turns the settings into CR-separated text and back. Writer and reader both ask isPrefsBoolIndex
 * for an entry's kind, so they agree on how each field is spelled. The reader cuts the text into
 * fields, converts them without rejecting any single one, then repairs the numbers, sending the
 * window bounds through fitWindow. Nothing is kept between calls.
 */
#include "PrefsFormat.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The flag's field comes first, so entry i is found in fields[i + 1].
constexpr int FieldsUsed = 1 + PrefsEntryCount;

// The width and height steps subtract a position from a size; screens far from the origin must
// not overflow, and the results always lie between values that fit an int anyway.
int toInt(std::int64_t v) {
    // The clamp has to come before the cast: casting an out-of-range value directly would not give
    // the nearest int.
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

bool isPrefsBoolIndex(int index) {
    return index <= PrefsIndex::WindowMode || index == PrefsIndex::SkipEraseBackground;
}

bool prefsBool(const PrefsEntry& entry) {
    if (const bool* b = std::get_if<bool>(&entry)) return *b;
    if (const int* i = std::get_if<int>(&entry)) return *i != 0;
    return false;
}

int prefsInt(const PrefsEntry& entry) {
    if (const int* i = std::get_if<int>(&entry)) return *i;
    if (const bool* b = std::get_if<bool>(&entry)) return *b ? 1 : 0;
    return 0;
}

bool readPrefsBool(QStringView field) {
    return field.compare(PrefsTrueWord, Qt::CaseInsensitive) == 0;
}

int readPrefsInt(QStringView field) {
    const bool negative = field.startsWith(u'-');
    const QStringView digits = negative ? field.mid(1) : field;
    if (digits.isEmpty()) return 0;
    // Wider than int so the next digit can be added before the range is checked; the value never
    // exceeds 2147483648 * 10 + 9.
    std::int64_t value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') return 0;
        value = value * 10 + (c.unicode() - u'0');
        // Past the 32-bit range the text is no integer this program wrote.
        if (value > std::int64_t(std::numeric_limits<int>::max()) + 1) return 0;
    }
    if (negative) value = -value;
    // The loop lets 2147483648 through because "-2147483648" is a valid int. Without the minus
    // sign it is one too large and reads as 0.
    if (value > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(value);
}

QString encodePrefs(bool customOpen, const PrefsData& data) {
    QString text = (customOpen ? PrefsTrueWord : PrefsFalseWord).toString();
    if (!customOpen) return text;
    for (int i = 0; i < PrefsEntryCount; ++i) {
        // Put before each entry rather than after it, so the text does not end in a CR, which the
        // reader would count as one more, empty field.
        text += u'\r';
        if (isPrefsBoolIndex(i))
            text += prefsBool(data[i]) ? PrefsTrueWord : PrefsFalseWord;
        else
            text += QString::number(prefsInt(data[i]));
    }
    return text;
}

PrefsParse parsePrefs(QStringView text, QRect availableArea) {
    // Starts out as failed; the early returns for empty or short text rely on that.
    PrefsParse result;
    if (text.isEmpty()) return result;

    // Only the fields that can matter are cut out, so a file of many short lines costs little.
    std::array<QStringView, FieldsUsed> fields;
    int n = 0;
    qsizetype start = 0;
    while (n < FieldsUsed) {
        const qsizetype end = text.indexOf(u'\r', start);
        fields[n++] = text.mid(start, (end < 0 ? text.size() : end) - start);
        if (end < 0) break;
        start = end + 1;
    }
    result.customOpen = readPrefsBool(fields[0]);
    if (!*result.customOpen) {
        result.failed = false;
        return result;
    }
    // The flag and entries 0 to 9 are required, so 11 fields pass and 10 do not. customOpen is
    // already set here, so the caller learns the flag even when the entries are refused.
    if (n <= 10) return result;

    PrefsData& d = result.data;
    for (int i = 0; i < PrefsEntryCount - 1; ++i) {
        if (isPrefsBoolIndex(i))
            d[i] = readPrefsBool(fields[i + 1]);
        else
            d[i] = readPrefsInt(fields[i + 1]);
    }
    // This entry alone may be absent: a text of 11 fields is accepted and gives false.
    d[PrefsIndex::SkipEraseBackground] = n >= FieldsUsed && readPrefsBool(fields[FieldsUsed - 1]);

    // std::get<int> would throw on another kind; it holds here because the loop above stored an
    // int for every index from 3 to 9.
    int left = std::get<int>(d[PrefsIndex::Left]);
    int top = std::get<int>(d[PrefsIndex::Top]);
    int width = std::get<int>(d[PrefsIndex::Width]);
    int height = std::get<int>(d[PrefsIndex::Height]);
    fitWindow(left, top, width, height, availableArea);
    d[PrefsIndex::Left] = left;
    d[PrefsIndex::Top] = top;
    d[PrefsIndex::Width] = width;
    d[PrefsIndex::Height] = height;

    // Text that is no integer was read as 0, so an unreadable speed ends up as 5, just as 11
    // would. An unreadable fitting or rotation stays 0, which is within range.
    const int speed = std::get<int>(d[PrefsIndex::Speed]);
    if (speed < 1 || speed > 10) d[PrefsIndex::Speed] = 5;
    const int fitting = std::get<int>(d[PrefsIndex::Fitting]);
    if (fitting < 0 || fitting > 2) d[PrefsIndex::Fitting] = 2;
    const int rotation = std::get<int>(d[PrefsIndex::Rotation]);
    if (rotation < 0 || rotation > 4) d[PrefsIndex::Rotation] = 0;

    result.failed = false;
    return result;
}

void fitWindow(int& left, int& top, int& width, int& height, QRect available) {
    const std::int64_t availLeft = available.left();
    const std::int64_t availTop = available.top();
    // One past the last column and row: a window may reach them but not cross them.
    const std::int64_t availRight = availLeft + available.width();
    const std::int64_t availBottom = availTop + available.height();
    if (left < availLeft) left = toInt(availLeft);
    if (top < availTop) top = toInt(availTop);
    // A window that crosses the right edge goes all the way to the left edge, and is narrowed only
    // if that is not enough. With columns 0 to 1023 available, left 900 and width 400 leave 124,
    // so left becomes 0 and the width stays; a width of 1200 would then be cut to 1024.
    if (availRight - left < width) {
        left = toInt(availLeft);
        if (availRight - left < width) width = toInt(availRight - left);
    }
    if (availBottom - top < height) {
        top = toInt(availTop);
        if (availBottom - top < height) height = toInt(availBottom - top);
    }
}
