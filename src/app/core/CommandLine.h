#pragma once
#include "platform/files/FolderItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What the command line asks for: help, the version, a run (with or without a path the user
// points at) or a usage error. Paths stay in native bytes, so any file name opens.
struct LaunchRequest {
    enum class Kind { Run, Help, Version, UsageError };
    Kind kind = Kind::Run;
    bool hasPath = false;
    QByteArray path;       // the first path given (an empty argument is a path that is missing)
    int extraPaths = 0;    // further paths, which are not opened
    QString unknownOption; // for UsageError
};

// args: the arguments after the program's name. "-h"/"--help" and "-v"/"--version" win over
// everything else; "--" ends the options.
LaunchRequest parseCommandLine(const QList<QByteArray>& args);

// Help and version texts for standard output (Japanese and English); the help lists the keys.
QString usageText();
QString versionText(const QString& version);

// Whether Qt can open its windowing system, from QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY:
// without one, creating the application would abort.
bool windowingAvailable(const QByteArray& platform, const QByteArray& display,
                        const QByteArray& waylandDisplay);

// A file or folder handed to the viewer, checked before anything else happens.
// A folder becomes the base folder; a file's folder does, and the walk starts at the file.
struct PointedTarget {
    FolderItemPtr folder;   // nullptr when the path cannot be used
    FolderItemPtr file;     // the file to start at, nullptr for a folder
    QString message;        // Japanese, for the dialog; empty when usable
    QString messageEnglish; // the same for standard error
    bool ok() const { return folder != nullptr; }
};

// Links and relative parts are resolved against the current folder first.
PointedTarget resolvePointedPath(const QByteArray& path);
