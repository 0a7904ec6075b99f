#pragma once

#include "platform/files/FolderItem.h"

#include <QString>

// The application's own folders: the folder of the executable, resources/ beside it, and the
// user's configuration folder, which stands for the preferences folder.
// An installed program keeps its resources/ and image/ in ../share/lumora beside bin/; that
// folder then stands for the application's folder.

// "" gives the application's folder, any other name that child of it with links resolved.
FolderItemPtr GetFolderItem(const QString& name);
// The child of the application's folder without link resolution ("" gives the folder).
FolderItemPtr GetTrueFolderItem(const QString& name);
FolderItemPtr ApplicationFolder();
FolderItemPtr ResourcesFolder();   // nullptr when there is no resources folder
FolderItemPtr PreferencesFolder(); // $XDG_CONFIG_HOME or ~/.config, made when missing; else nullptr

// The application's folder for an executable in exeDir: exeDir itself when it holds resources/
// (a build tree), else exeDir/../share/lumora when that holds them (an install), else exeDir.
QString applicationFolderFor(const QString& exeDir);

// Points the application's folder at another folder; an empty string restores the real one.
void setApplicationFolderForTesting(const QString& dir);
