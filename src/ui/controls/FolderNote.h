#pragma once

#include <QLabel>

// Where a window lists what a folder holds: that the folder cannot be read, which and why, in red
// above the list, so that an empty list is never taken for an empty folder. Hidden, and without
// text, while the folder can be read.
class FolderNote : public QLabel
{
    Q_OBJECT
public:
    FolderNote(const QString &objectName, QWidget *parent);

    // lead: what the window cannot show; error: the listing's (folder and reason), "" when none.
    void say(const QString &lead, const QString &error);
    bool saysSomething() const { return !text().isEmpty(); }
    // Where a window shows a class's students: error is RosterRecords::classStudents' unreadable.
    void sayClassFile(const QString &error);

private:
    void makeRoom();
};
