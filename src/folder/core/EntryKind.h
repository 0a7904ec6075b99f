#pragma once
#include <QString>

// What an entry reports about itself, asked only when a rule needs it.
class EntryFacts {
public:
    virtual ~EntryFacts() = default;
    virtual QString name() = 0;
    virtual QString type() = 0;    // four-character type code, may be ""
    virtual QString creator() = 0; // four-character creator code, may be ""
    virtual bool isDirectory() = 0;
    virtual bool isAlias() = 0;
    // The target of an alias: -1 none can be found, 0 not a folder, 1 a folder.
    virtual int aliasTarget() = 0;
};

// Entry kinds: a set of bits 1 application, 2 document, 4 folder, 8 alias.
enum EntryKind {
    KindNone = -1,
    KindApplication = 1,
    KindDocument = 2,
    KindFolder = 4,
    KindApplicationAlias = 9,
    KindDocumentAlias = 10,
    KindFolderAlias = 12,
};

int classifyEntry(EntryFacts& entry, bool resolveAliases, bool appPkgSearch);

// How listings read a kind: by bits while aliases are resolved (so -1 passes both tests),
// by equality otherwise.
bool kindIsFolder(int kind, bool resolveAliases);
bool kindIsDocument(int kind, bool resolveAliases);

// True when `name` ends in "." and one of the excluded extensions; `ext` is the caller's
// cache of the last match, tried first.
bool isNotPictExtension(const QString& name, QString& ext);
const QStringList& excludedExtensionsList();
