#pragma once

#include <QString>

#include <filesystem>

// What the decoding libraries print on their own (libtiff's handlers, libpng's errors through
// Qt's readers, Qt's image readers) is no message for the user: each file's first such message
// goes to the program's log (the logging category "lumora.libraries", off unless asked for with
// QT_LOGGING_RULES="lumora.libraries.info=true"), never to standard error.
void routeLibraryMessages(); // once, at start

// While it lives, library messages on this thread are about `path`.
class LibraryMessageScope {
public:
    explicit LibraryMessageScope(const std::filesystem::path& path);
    ~LibraryMessageScope();
    LibraryMessageScope(const LibraryMessageScope&) = delete;
    LibraryMessageScope& operator=(const LibraryMessageScope&) = delete;

private:
    const std::filesystem::path* m_before;
    bool m_notedBefore;
};

// For tests: how many library messages were logged, and the last one.
int libraryMessagesLogged();
QString lastLibraryMessage();
