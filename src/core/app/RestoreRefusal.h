#pragma once

#include <QString>
#include <QStringList>

// Why a restore would be refused now whatever the archive, said before its question and again as
// it begins, each refusal with the way to a data folder a restore can replace.
class RestoreRefusal
{
public:
    // For the data folder data (its path as the application delegate gives it) and its own
    // folders: another Pollix holds it; it or a folder of its own became a link while Pollix ran,
    // or is a link the start took whose folder cannot be reached or that leads elsewhere now
    // (TakenFolders::refusalOf); with keepingReplaced, where the data folder holds data, Backups
    // is a link; the data folder, where it really lies, is the root of a mounted disk or share, or
    // one of its own folders is, which no rename can put the restored data in the place of; files
    // of another's lie under the names of a restore's notes. Every such folder is named in the one
    // answer; empty when none.
    static QString of(const QString &data, const QStringList &ownFolders, bool keepingReplaced);
    // Why a restore stops at a link it may not go through (TakenFolders::refusalOf's wording).
    static QString stops(const QString &refusal);
};
