#pragma once

#include <QString>
#include <QStringList>

// The data folder and its own folders as the application delegate gives them: what a backup
// archives, a restore replaces and the deletes of the data management page go through.
struct DataFolders
{
    QString data; // ends in "/"
    QString sessions, pointsOnly, classes;
    bool valid() const { return !data.isEmpty(); }
    // The data folder without its trailing slash: the part cut off file paths to name entries.
    QString dataRoot() const;
    // The sub-folders the program keeps, relative to the data folder ("Quiz", ...).
    QStringList layout() const;
    // Those of the application delegate; none (not valid) without one.
    static DataFolders current();
};
