/*
 * Sorts a directory entry into one kind by its name, type codes and link state, and tells which
 * names are barred by extension. The order of the tests is the rule: the first match decides, and
 * later facts are not asked for, so a link's target is looked up last. Listings then read the kind
 * through the two kindIs tests, which need the same resolveAliases value that classified it.
 */
#include "folder/core/EntryKind.h"

#include <QStringList>

namespace {

bool endsWithNoCase(const QString& name, QLatin1String tail) {
    return name.endsWith(tail, Qt::CaseInsensitive);
}

bool isCode(const QString& code, const char* wanted) {
    return code.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

// `ext` comes without its dot. For "a.gz" and "gz", n is 3 and the character at 4 - 3 = 1 is the
// dot; "agz" fails there.
bool endsWithDotExt(const QString& name, const QString& ext) {
    const qsizetype n = ext.size() + 1;
    return name.size() >= n && name.at(name.size() - n) == QLatin1Char('.') &&
           QStringView(name).right(ext.size()).compare(ext, Qt::CaseInsensitive) == 0;
}

} // namespace

int classifyEntry(EntryFacts& entry, bool resolveAliases, bool appPkgSearch) {
    const QString name = entry.name();
    if (!appPkgSearch) {
        if (endsWithNoCase(name, QLatin1String(".app"))) return KindApplication;
        const QString type = entry.type();
        if (isCode(type, "APPL")) return KindApplication;
        if (isCode(type, "fapa") || isCode(type, "adrp")) return KindApplicationAlias;
    }
    // Placed ahead of the directory test, so a matching directory counts as a document and is not
    // entered.
    if (endsWithNoCase(name, QLatin1String(".nib")) && isCode(entry.creator(), "MACS"))
        return KindDocument;
    if (entry.isDirectory()) return KindFolder;
    if (!entry.isAlias()) return KindDocument;
    if (!resolveAliases) return KindDocumentAlias;
    switch (entry.aliasTarget()) {
    case -1:
        return KindNone;
    case 1:
        return KindFolderAlias;
    default:
        return KindDocumentAlias;
    }
}

// With aliases resolved, 12 (8 + 4) passes and 10 (8 + 2) does not; otherwise only a plain 4
// passes.
bool kindIsFolder(int kind, bool resolveAliases) {
    return resolveAliases ? (static_cast<qint64>(kind) & 4) == 4 : kind == KindFolder;
}

bool kindIsDocument(int kind, bool resolveAliases) {
    return resolveAliases ? (static_cast<qint64>(kind) & 2) == 2 : kind == KindDocument;
}

const QStringList& excludedExtensionsList() {
    static const QStringList list =
        (QStringLiteral("hqx,sithqx,bin,gz,tgz,sit,tar,zip,htm,html,rtf,") +
         QStringLiteral("bas,c,class,cp,cpp,h,java,mak,plist,nib,") +
         QStringLiteral("kext,strings,jar,bundle,plugin,rb,rbp"))
            .split(QLatin1Char(','));
    return list;
}

// `ext` changes only on a match in the list, so a miss keeps the cached extension.
bool isNotPictExtension(const QString& name, QString& ext) {
    if (!ext.isEmpty() && endsWithDotExt(name, ext)) return true;
    for (const QString& e : excludedExtensionsList()) {
        if (endsWithDotExt(name, e)) {
            ext = e;
            return true;
        }
    }
    return false;
}
