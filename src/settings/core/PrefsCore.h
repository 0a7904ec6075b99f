#pragma once

#include "settings/core/PrefsFormat.h"

#include <QRect>

#include <functional>

// Owns the settings carried from one run to the next and their file, "Lumora Prefs" in the
// folder "Orvane Co" of the user's preferences folder.
class PrefsCore {
public:
    // True: the next start restores Data; false: the file keeps only this flag.
    bool customOpen = true;
    PrefsData Data{};

    // Out-of-range indexes read as false or 0 and are not stored.
    bool boolAt(int index) const;
    int intAt(int index) const;
    void set(int index, bool value);
    void set(int index, int value);

    // Both return false on success and true on failure, like the other file calls of the viewer.
    // save replaces the file as a whole: afterwards it holds either the old or the new text.
    bool save();
    // Creates nothing. On failure Data is unchanged; customOpen is still taken from the first
    // line of any file that has one, and with it false Data is left alone too.
    bool load();

    // Where the file is, for messages ("" when there is no preferences folder).
    static QString filePath();
    // Temporary files of a save that never finished are removed by the next load or save once they
    // are this old (a younger one may belong to a save running in another instance).
    static constexpr int StaleTemporarySeconds = 60;

    // The area a loaded window must fit; when unset, the primary screen's available geometry.
    std::function<QRect()> availableArea;
    // Used without any screen (no GUI application running): a small common screen.
    static QRect fallbackArea() { return QRect(0, 0, 1024, 768); }

    // Files beyond this are read only up to it; a real file is under 100 bytes.
    static constexpr qint64 MaxFileBytes = 64 * 1024;

private:
    QRect currentArea() const;
};
