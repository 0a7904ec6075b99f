#include "folder/core/Globals.h"

#include "folder/core/EntryKind.h"
#include "platform/files/Volumes.h"
#include "settings/core/PrefsCore.h"

namespace Globals {
bool ResolveAliases = false;
bool AppPkgSearch = false;
bool skipEraseBackground = false;
bool ReverseChange = false;
std::unique_ptr<PrefsCore> Prefs;
} // namespace Globals

namespace {

// Answers the classification rules from the file system, one question at a time.
class FolderItemFacts : public EntryFacts {
public:
    explicit FolderItemFacts(const FolderItemPtr& f) : m_f(f) {}
    QString name() override { return m_f->Name(); }
    QString type() override { return m_f->MacType(); }
    QString creator() override { return m_f->MacCreator(); }
    bool isDirectory() override { return m_f->Directory(); }
    bool isAlias() override { return m_f->Alias(); }
    int aliasTarget() override {
        FolderItemPtr target = Globals::getEntityFolderItem(m_f);
        return !target ? -1 : target->Directory() ? 1 : 0;
    }

private:
    const FolderItemPtr& m_f;
};

} // namespace

namespace Globals {

int whatKindOfFolderItem(const FolderItemPtr& f) {
    if (!f) return KindNone;
    FolderItemFacts facts(f);
    return classifyEntry(facts, ResolveAliases, AppPkgSearch);
}

int getVolNum(const FolderItemPtr& f) {
    // By the mount table's device numbers alone: asking each mount point for its number
    // would wait on any hung network mount listed before the entry's own.
    return f ? VolumeIndexOf(*f) : -1;
}

FolderItemPtr getEntityFolderItem(const FolderItemPtr& f) {
    if (!f) return nullptr;
    if (!f->Alias()) return f;
    const int v = getVolNum(f);
    if (v < 0) return nullptr;
    FolderItemPtr volume = Volume(v);
    return volume ? volume->ChildNative(f->nativePath().native()) : nullptr;
}

// Linux users read paths with "/" between the names, the root being "/" itself.
QString perfectPath(const FolderItemPtr& f) {
    return f ? f->AbsolutePath() : QString();
}

bool isNotPictExtension(const FolderItemPtr& f, QString& ext) {
    return ::isNotPictExtension(f->Name(), ext);
}

} // namespace Globals

namespace FileTypes {

const FileType& all() {
    static const FileType type{QStringLiteral("all"), QString(), QStringLiteral("????"),
                               QStringLiteral("????")};
    return type;
}

const FileType& textPlain() {
    static const FileType type{
        QStringLiteral("text/plain"),
        QStringLiteral(".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;"
                       ".text;.txt"),
        QStringLiteral("TEXT"), QStringLiteral("????")};
    return type;
}

} // namespace FileTypes
