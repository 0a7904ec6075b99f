#pragma once

#include <QRect>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <variant>

// The preferences file's text: the words it is written in, the reader with its range repairs,
// and the rule that puts a saved window back on the screen. Pure functions, no file access.

// An entry holds a Boolean or an integer; a fresh store holds none.
using PrefsEntry = std::variant<std::monostate, bool, int>;
constexpr int PrefsEntryCount = 11;
using PrefsData = std::array<PrefsEntry, PrefsEntryCount>;

// What each entry carries; the file's line for entry i is line i + 2.
namespace PrefsIndex {
enum : int {
    ResolveAliases = 0,
    AppPkgSearch = 1,
    WindowMode = 2, // true: window mode, false: full screen
    Left = 3,
    Top = 4,
    Width = 5,
    Height = 6,
    Speed = 7,    // 1..10
    Fitting = 8,  // 0..2
    Rotation = 9, // 0..4
    SkipEraseBackground = 10,
};
} // namespace PrefsIndex

inline constexpr QStringView PrefsTrueWord = u"True";
inline constexpr QStringView PrefsFalseWord = u"False";

// What the reader made of a file's text.
struct PrefsParse {
    std::optional<bool> customOpen; // set whenever the text has at least one field
    bool failed = true;             // true: the caller keeps its Data as it was
    PrefsData data{};               // repaired entries; meaningful when !failed && *customOpen
};

// Entries 0-2 and 10 are Booleans, 3-9 integers.
bool isPrefsBoolIndex(int index);
// Reading an entry as the other kind: a Boolean counts as 0 or 1, an integer is true when not 0,
// an empty entry is false or 0.
bool prefsBool(const PrefsEntry& entry);
int prefsInt(const PrefsEntry& entry);

// "True" in any case is true; any other text is false.
bool readPrefsBool(QStringView field);
// An optional "-" and decimal digits that fit 32 bits; any other text is 0.
int readPrefsInt(QStringView field);

// The flag alone when customOpen is false, else the flag and the 11 entries, CR between lines
// and nothing after the last. Each entry is written as its index's kind.
QString encodePrefs(bool customOpen, const PrefsData& data);
PrefsParse parsePrefs(QStringView text, QRect availableArea);

// Moves and shrinks saved window bounds onto the available area, in a fixed order: left, top,
// then width and height, which are compared with the area's right and bottom edges, so an
// area that does not start at the origin (a second screen) keeps a window that fits it.
void fitWindow(int& left, int& top, int& width, int& height, QRect available);
