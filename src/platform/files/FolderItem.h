#pragma once

#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <memory>
#include <string>

class FolderListing;
class HiddenNames;
class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;

// One file-system entry, named by its absolute path in native bytes, and the cached listing of
// its children when it is a folder. Symbolic links stand for aliases.
class FolderItem : public std::enable_shared_from_this<FolderItem> {
    struct Key {};

public:
    // Absolute and lexically normalised; links are not followed. nullptr only for an empty path.
    static FolderItemPtr fromNative(const std::filesystem::path& p);
    static FolderItemPtr fromPath(const QString& p);

    // Made only by this class (Key is private); public for std::make_shared.
    FolderItem(Key, std::filesystem::path path, std::shared_ptr<HiddenNames> parentHidden);

    // The exact bytes: names that are not valid UTF-8 still open through this.
    const std::filesystem::path& nativePath() const { return m_path; }
    QString Name() const;
    QString DisplayName() const { return Name(); }
    QString AbsolutePath() const;

    // Four-character codes kept in the "user.com.apple.FinderInfo" extended attribute.
    QString MacType() const;
    QString MacCreator() const;
    void setMacType(const QString& code);
    void setMacCreator(const QString& code);

    bool Directory() const; // the entry itself: a link to a folder is an Alias, not a Directory
    bool Alias() const;
    bool Visible() const;
    bool Exists() const;        // a dangling link exists
    bool isRegularFile() const; // links followed
    qint64 Length() const;      // size of the regular file (links followed), else 0

    // Children, 1-based, in naturalLess order. Count() reads the folder anew; the others use
    // the listing of the last Count() (reading it if there is none) so indices stay stable.
    int Count();
    FolderItemPtr TrueItem(int i);
    FolderItemPtr Item(int i); // link resolved; nullptr when it cannot be (dangling, loop)
    FolderItemPtr TrueChild(const QString& name);
    // A link at the end resolved (nullptr when it cannot be); an absolute name stands for itself.
    FolderItemPtr Child(const QString& name);
    FolderItemPtr TrueChildNative(const std::string& nameBytes);
    FolderItemPtr ChildNative(const std::string& nameBytes); // Child() with raw bytes
    FolderItemPtr Parent() const;

    int MacVRefNum() const; // device number of the entry itself; 0 when it does not exist
    bool CreateAsFolder();

    static bool sameEntry(const FolderItemPtr& a, const FolderItemPtr& b);

private:
    const FolderListing& listing();
    FolderItemPtr childFromBytes(const std::string& nameBytes);
    static FolderItemPtr resolved(const FolderItemPtr& entry);

    std::filesystem::path m_path;
    mutable std::shared_ptr<HiddenNames> m_parentHidden;
    std::shared_ptr<const FolderListing> m_listing;
    // What the folder listing said this entry is (readdir's d_type), so that walking a large
    // folder needs no stat per entry; 0 = not told, ask the file system.
    unsigned char m_listedType = 0;
    mutable QString m_name; // decoded once
};
