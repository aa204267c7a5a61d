#pragma once

#include "platform/disk/TakenFolderRefusals.h"

#include <QList>
#include <QString>

// The teacher's words for what became of a folder Pollix goes through: the disk's room judges it
// (TakenFolders) and hands up what it found (TakenFolderRefusals::Refusal); here is the one wording
// of each case, the refusal of every step over such a folder, with its way out, which a window
// saving work that nothing else holds (UnsavedWork) turns into its own.
namespace TakenFolderWords {

// The refusal in whole sentences with its way out; empty for Case::None.
QString wording(const TakenFolderRefusals::Refusal &r);
// Each case once, in the order found: the folders that became links named together.
QString wording(const QList<TakenFolderRefusals::Refusal> &found);

// Gives the disk's room these words for every refusal it says (through a FolderHandle's why, a
// listing's error, TakenFolders::refusalOf): set as the folders are taken, before any is refused.
void install();

// A window saving work that nothing but it holds until the save (a run's answers at the run's
// end, a session received from the teacher keypad): quitting Pollix loses that work, so while one
// is alive on a thread, every refusal worded there (TakenFolders::refusalOf's cases, and what
// TakenFolders::reach says) gives that window's way to save again instead of a new start, says
// that quitting loses the work, and promises nothing a new start alone could keep. work: what is
// kept ("the run's answers"); again: the window's way to save again ("press OK (or F1) again").
// One made inside another stands for its time.
class UnsavedWork
{
public:
    UnsavedWork(const QString &work, const QString &again);
    ~UnsavedWork();
    UnsavedWork(const UnsavedWork &) = delete;
    UnsavedWork &operator=(const UnsavedWork &) = delete;

    const QString &work() const { return m_work; }
    const QString &again() const { return m_again; }

private:
    QString m_work, m_again;
    const UnsavedWork *m_outer = nullptr;
};

// Why nothing was saved in the folder at path, whose disk answered a look at it with an error
// (why: the system's words, as "Transport endpoint is not connected" of a share whose program
// ended, or "Input/output error"): no folder taken at the start refuses it, but Pollix cannot go
// through it now. In wording's words and with its way out, which keeps the work of a window that
// alone holds it (UnsavedWork); a permission refused on the way (a folder at mode 000) is said as
// such, with whom to ask rather than a disk to plug in.
QString unansweredRefusal(const QString &path, const QString &why);

// Why Pollix puts nothing into a folder of the application folder's own that it never reaches
// through a link (Backups), found a symbolic link at path, and the way out, in whole sentences.
QString neverThroughLink(const QString &path);

} // namespace TakenFolderWords
