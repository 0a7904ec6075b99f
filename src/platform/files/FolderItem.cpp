/*
 * Represents file-system entries by normalised absolute paths and answers most questions about
 * them with a new stat or lstat. Count() reads a folder's listing and keeps it; TrueItem() makes
 * children that carry the type the listing told and share its hidden names. Lookups of children
 * come in pairs: the True versions give the entry itself, the others pass it through resolved(),
 * which follows a link at the end.
 */
#include "platform/files/FolderItem.h"

#include "platform/files/FinderInfo.h"
#include "platform/files/FolderListing.h"
#include "platform/files/HiddenNames.h"
#include "platform/files/NativePath.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

bool lstatOf(const fs::path& p, struct stat& st) {
    return ::lstat(p.c_str(), &st) == 0;
}

} // namespace

FolderItem::FolderItem(Key, fs::path path, std::shared_ptr<HiddenNames> parentHidden)
    : m_path(std::move(path)), m_parentHidden(std::move(parentHidden)) {}

FolderItemPtr FolderItem::fromNative(const fs::path& p) {
    if (p.empty()) return nullptr;
    return std::make_shared<FolderItem>(Key{}, NativePath::normalised(p), nullptr);
}

FolderItemPtr FolderItem::fromPath(const QString& p) {
    return fromNative(NativePath::fromQString(p));
}

QString FolderItem::Name() const {
    if (m_path.native() == "/") return QStringLiteral("/");
    if (m_name.isNull()) m_name = NativePath::toQString(m_path.filename().native());
    return m_name;
}

QString FolderItem::AbsolutePath() const {
    return NativePath::toQString(m_path.native());
}

QString FolderItem::MacType() const {
    return FinderInfo::readCode(m_path, FinderInfo::TypeOffset);
}

QString FolderItem::MacCreator() const {
    return FinderInfo::readCode(m_path, FinderInfo::CreatorOffset);
}

void FolderItem::setMacType(const QString& code) {
    FinderInfo::writeCode(m_path, FinderInfo::TypeOffset, code);
}

void FolderItem::setMacCreator(const QString& code) {
    FinderInfo::writeCode(m_path, FinderInfo::CreatorOffset, code);
}

bool FolderItem::Directory() const {
    // The listed type is a snapshot: an item from TrueItem() goes on answering from the listing
    // after the entry on disk has been replaced, while Exists() asks the file system.
    if (m_listedType != DT_UNKNOWN) return m_listedType == DT_DIR;
    struct stat st {};
    return lstatOf(m_path, st) && S_ISDIR(st.st_mode);
}

bool FolderItem::Alias() const {
    if (m_listedType != DT_UNKNOWN) return m_listedType == DT_LNK;
    struct stat st {};
    return lstatOf(m_path, st) && S_ISLNK(st.st_mode);
}

bool FolderItem::Visible() const {
    if (m_path.native() == "/") return true;
    const std::string name = m_path.filename().native();
    if (name.empty() || name.front() == '.') return false;
    // An item made without a listing gets its own reading of the parent's ".hidden", created at
    // the first question and kept for later ones.
    if (!m_parentHidden) m_parentHidden = std::make_shared<HiddenNames>(m_path.parent_path());
    return !m_parentHidden->contains(name);
}

bool FolderItem::Exists() const {
    struct stat st {};
    return lstatOf(m_path, st);
}

bool FolderItem::isRegularFile() const {
    struct stat st {};
    return ::stat(m_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

qint64 FolderItem::Length() const {
    struct stat st {};
    if (::stat(m_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<qint64>(st.st_size);
}

int FolderItem::Count() {
    // Children made from an earlier listing stay valid when it is replaced here, because they
    // share ownership of its hidden names.
    m_listing = FolderListing::read(m_path);
    return static_cast<int>(m_listing->names.size());
}

const FolderListing& FolderItem::listing() {
    if (!m_listing) Count();
    return *m_listing;
}

FolderItemPtr FolderItem::TrueItem(int i) {
    const FolderListing& l = listing();
    // Index 1 is names[0]; in a folder of three entries, 0 and 4 give nullptr.
    if (i < 1 || i > static_cast<int>(l.names.size())) return nullptr;
    const auto k = static_cast<std::size_t>(i - 1);
    // No normalising is needed: listed names hold no "/" and the listing leaves out "." and "..",
    // so the joined path is already in normal form.
    auto item = std::make_shared<FolderItem>(Key{}, m_path / l.names[k], l.hidden);
    if (k < l.types.size()) item->m_listedType = l.types[k];
    return item;
}

FolderItemPtr FolderItem::Item(int i) {
    return resolved(TrueItem(i));
}

FolderItemPtr FolderItem::childFromBytes(const std::string& nameBytes) {
    // Joining with an absolute name replaces the left side, and normalising folds the rest: from
    // /a/b, "../x" gives /a/x, "/c" gives /c and "" gives /a/b itself.
    FolderItemPtr entry = fromNative(m_path / nameBytes);
    // A plain name shares this folder's ".hidden" reading with the listed children.
    if (entry && m_listing && entry->m_path.parent_path().native() == m_path.native() &&
        entry->m_path.native() != m_path.native())
        entry->m_parentHidden = m_listing->hidden;
    return entry;
}

FolderItemPtr FolderItem::TrueChild(const QString& name) {
    return childFromBytes(NativePath::fromQString(name).native());
}

FolderItemPtr FolderItem::TrueChildNative(const std::string& nameBytes) {
    return childFromBytes(nameBytes);
}

FolderItemPtr FolderItem::ChildNative(const std::string& nameBytes) {
    return resolved(childFromBytes(nameBytes));
}

FolderItemPtr FolderItem::Child(const QString& name) {
    return resolved(TrueChild(name));
}

FolderItemPtr FolderItem::resolved(const FolderItemPtr& entry) {
    if (!entry || !entry->Alias()) return entry;
    // realpath gives up on loops (ELOOP) and dangling links (ENOENT), so this is bounded.
    char buf[PATH_MAX];
    // realpath resolves links in every part of the path, not just the last, so the result may lie
    // in another folder and carry another name than the entry asked for.
    if (!::realpath(entry->m_path.c_str(), buf)) return nullptr;
    return fromNative(fs::path(buf));
}

FolderItemPtr FolderItem::Parent() const {
    if (m_path.native() == "/") return nullptr;
    return std::make_shared<FolderItem>(Key{}, m_path.parent_path(), nullptr);
}

int FolderItem::MacVRefNum() const {
    struct stat st {};
    if (!lstatOf(m_path, st)) return 0;
    const auto dev = static_cast<quint64>(st.st_dev);
    // Folds the 64-bit device number into 32 bits by XOR of its halves, so the upper half still
    // counts: 0x100000002 gives 2 ^ 1 = 3.
    return static_cast<int>(static_cast<quint32>(dev ^ (dev >> 32)));
}

bool FolderItem::CreateAsFolder() {
    // Makes one level only: false when the parent is missing or the name is already taken. The
    // process's umask narrows the 0777.
    return ::mkdir(m_path.c_str(), 0777) == 0;
}

bool FolderItem::sameEntry(const FolderItemPtr& a, const FolderItemPtr& b) {
    // Two null pointers count as the same entry. Otherwise only path bytes are compared, so two
    // hard links to one file are different entries.
    if (!a || !b) return a == b;
    return a->m_path.native() == b->m_path.native();
}
