/*
 * Fills a popup from one reading of a folder: the entries go to Ref, their captions to m_rows, and
 * the captions reach the widget in a single call at the end. Folder mode keeps the folder itself
 * at index 0, so sub-folder k sits in row k; file mode has no such row, so document j sits in row
 * j - 1. The counting pass has to come first, because it sets the counts that size Ref and bound
 * the row passes. A reading left by hasSubFolders can stand in for that pass in initForFile.
 */
#include "folder/FolderRefPopupMenu.h"

#include "folder/core/Globals.h"

namespace {

// For k = 2, a total of "7" and the name "a.png" the caption is "(2/7) a.png".
QString rowText(int k, const QString& total, const QString& name) {
    return QLatin1Char('(') + QString::number(k) + QLatin1Char('/') + total + QLatin1String(") ") +
           name;
}

} // namespace

// Ref and m_scan are left as they are; the callers replace both themselves.
void FolderRefPopupMenu::resetRows() {
    m_keptScanOf = nullptr;
    DeleteAllRows();
    NumOfFolders = 0;
    NumOfValidFiles = 0;
    m_rows.clear();
}

// Must run before the scan that takes m_walked. `above` has to be another popup, since the list is
// cleared before the upper one is copied.
void FolderRefPopupMenu::walkedTo(const FolderItemPtr& folder, const FolderRefPopupMenu* above) {
    m_walked.clear();
    if (!Globals::ResolveAliases) return;
    if (above) m_walked = above->m_walked;
    m_walked.push_back(realFolderPath(folder));
}

bool FolderRefPopupMenu::hasSubFolders(const FolderItemPtr& folder,
                                       const FolderRefPopupMenu* above) {
    walkedTo(folder, above);
    m_scan = scanFolder(folder, lastSearchStr, m_walked); // the rows shown stay as they are
    m_keptScanOf = folder;
    return !m_scan.folders.empty();
}

void FolderRefPopupMenu::handleFolder(const FolderItemPtr& folder, int pass) {
    if (pass == 0) {
        m_scan = scanFolder(folder, lastSearchStr, m_walked);
        NumOfFolders = static_cast<int>(m_scan.folders.size());
        NumOfValidFiles = static_cast<int>(m_scan.documents.size());
        return;
    }
    // Rows never go beyond what the counting pass found, whatever happened on disk since.
    if (pass == 1) {
        const QString total = QString::number(NumOfFolders);
        const int n = std::min<int>(NumOfFolders, static_cast<int>(m_scan.folders.size()));
        for (int i = 1; i <= n; ++i) {
            Ref[i] = m_scan.folders[i - 1];
            m_rows << rowText(i, total, Ref[i]->Name());
        }
    } else if (pass == 2) {
        const QString total = QString::number(NumOfValidFiles);
        const int n = std::min<int>(NumOfValidFiles, static_cast<int>(m_scan.documents.size()));
        for (int j = 1; j <= n; ++j) {
            Ref[j - 1] = m_scan.documents[j - 1];
            m_rows << rowText(j, total, Ref[j - 1]->Name());
        }
    }
}

bool FolderRefPopupMenu::init(const FolderItemPtr& folder, bool ownFiles,
                              const FolderRefPopupMenu* above) {
    resetRows();
    walkedTo(folder, above);
    if (!folder) {
        // A single null entry keeps row 0 answerable through entryAt, with no folder behind it.
        Ref.assign(1, nullptr);
        m_scan = {};
        return true;
    }
    handleFolder(folder, 0);
    m_rows.reserve(NumOfFolders + 1);
    m_rows << QStringLiteral("< myself >");
    Ref.assign(static_cast<size_t>(NumOfFolders) + 1, nullptr);
    Ref[0] = folder;
    handleFolder(folder, 1);
    m_scan = {};
    setRows(m_rows);
    m_rows.clear();

    // With three sub-folders the rows are 0 to 3: moving backward selects 3, otherwise 1 is
    // selected, or 0 when ownFiles asks for the folder's own row.
    int row = 0;
    if (Globals::ReverseChange)
        row = ListCount() - 1;
    else if (NumOfFolders > 0 && !ownFiles)
        row = 1;
    setListIndex(row);
    update();
    return NumOfFolders == 0;
}

void FolderRefPopupMenu::initForFile(const FolderItemPtr& folder) {
    FolderScan kept;
    // Taken out before resetRows, which forgets whose reading m_scan holds.
    if (m_keptScanOf && folder && m_keptScanOf == folder) kept = std::move(m_scan);
    resetRows();
    if (!folder) {
        Ref.clear();
        m_scan = {};
        return;
    }
    // A kept reading with nothing in it counts as none, and the folder is read again.
    if (!kept.folders.empty() || !kept.documents.empty()) {
        // The walk has just read this folder to see whether the chain must grow.
        m_scan = std::move(kept);
        NumOfFolders = static_cast<int>(m_scan.folders.size());
        NumOfValidFiles = static_cast<int>(m_scan.documents.size());
    } else {
        m_walked.clear(); // file rows do not depend on the walk
        handleFolder(folder, 0);
    }
    Ref.assign(static_cast<size_t>(NumOfValidFiles), nullptr);
    m_rows.reserve(NumOfValidFiles);
    handleFolder(folder, 2);
    m_scan = {};
    setRows(m_rows);
    m_rows.clear();

    if (ListCount() > 0) setListIndex(Globals::ReverseChange ? ListCount() - 1 : 0);
    update();
}
