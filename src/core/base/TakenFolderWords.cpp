#include "TakenFolderWords.h"

#include "core/base/PermissionRefusal.h"
#include "platform/disk/DiskNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {
using namespace TakenFolderRefusals;
using TakenFolderWords::UnsavedWork;

// The window saving work held nowhere else, where one is saving on this thread.
thread_local const UnsavedWork *t_unsaved = nullptr;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString quittingLoses(const UnsavedWork &unsaved)
{
    return QStringLiteral("Quitting Pollix now loses %1, which only this window holds until a save.").arg(unsaved.work());
}

// The way out that ends a refusal: fix, then the save again. startTakes: what a new start would
// do instead ("it then takes the link as it finds it"), empty where a new start is no way out.
// A new start is never advised while the work being saved is held nowhere but in its window:
// it would lose that work.
QString wayOut(const QString &fix, const QString &startTakes = {})
{
    if (const UnsavedWork *unsaved = t_unsaved)
        return QStringLiteral("%1 and %2. %3").arg(fix, unsaved->again(), quittingLoses(*unsaved));
    if (startTakes.isEmpty())
        return fix + QStringLiteral(" and try again.");
    return QStringLiteral("%1 and try again, or quit Pollix and start it again: %2.").arg(fix, startTakes);
}

// The way out of a folder that cannot be reached, by the system's reason: a permission is given
// by whoever manages the computer, and no disk plugged in gives it; a disk or share gone is
// plugged in or reached again. fix: that way ("Plug the disk back in,").
QString reachWayOut(const QString &why, const QString &fix)
{
    if (!PermissionRefusal::holds(why))
        return wayOut(fix);
    if (const UnsavedWork *unsaved = t_unsaved)
        return PermissionRefusal::wayOut(unsaved->again()) + QLatin1Char(' ') + quittingLoses(*unsaved);
    return PermissionRefusal::wayOut(QStringLiteral("try again"));
}

QString becameLinks(const QStringList &paths)
{
    // Such a link leads nothing anywhere until a start takes it: only the start looks at where
    // it leads and notes that very folder.
    if (paths.size() == 1)
        return QStringLiteral("%1 became a link to another folder while Pollix was running, and Pollix goes through no link "
                              "that was not there when it started. ")
                   .arg(paths.first()) +
               wayOut(QStringLiteral("Put the folder back in the link's place"),
                      QStringLiteral("it then takes the link as it finds it"));
    return QStringLiteral("%1 became links to other folders while Pollix was running, and Pollix goes through no link that "
                          "was not there when it started. ")
               .arg(DiskNames::listed(paths)) +
           wayOut(QStringLiteral("Put each folder back in its link's place"),
                  QStringLiteral("it then takes the links as it finds them"));
}

QString deadAtStart(const Refusal &r)
{
    const QString said = QStringLiteral("%1 is a link that led to no folder when Pollix started (it leads to %2), and Pollix "
                                        "goes through no link that did not lead to a folder then")
                             .arg(shown(r.path), shown(r.target));
    // Only a start takes such a link: while this one runs, nothing goes through it, reachable
    // or not. A folder in the link's place is gone through, and the work lands there.
    if (const UnsavedWork *unsaved = t_unsaved)
        return QStringLiteral("%1: %2 cannot be saved in that folder while this Pollix runs, even once it is reachable. To save "
                              "%2 all the same, move the link aside, make an empty folder named %3 in its place and %4: the save "
                              "goes into that folder, from where it can be moved to %5 later. %6")
            .arg(said, unsaved->work(), QFileInfo(r.path).fileName(), unsaved->again(), shown(r.target), quittingLoses(*unsaved));
    return said + QStringLiteral(". Make that folder reachable, then quit Pollix and start it again: it then takes the link "
                                 "as it finds it.");
}

QString unnoted(const Refusal &r)
{
    // The note gone, the disk there may be another one as well as that one with its note removed:
    // the teacher, who knows which, is given the way out of each.
    if (r.what == Case::NoteGone && !t_unsaved)
        return QStringLiteral("%1 is a link, and the folder it led to when Pollix started (%2) lay on a disk mounted at %3. A "
                              "disk is mounted there now, but the folder at %2 does not hold the note Pollix left in it when "
                              "it started, by which alone it knows the folder again at the numbers a new mount hands out: "
                              "either it is another disk, or the note was removed (by another program, or a Pollix started "
                              "on another computer). Pollix goes through that link to that folder alone. If it is another "
                              "disk, mount that disk at %3 again and try again; if it is that disk, quit Pollix and start "
                              "it again: it then takes the link as it finds it.")
            .arg(shown(r.path), shown(r.target), shown(r.detail));
    const QString note = r.what == Case::NoteGone
                             ? QStringLiteral("the folder at %1 does not hold the note Pollix left in it when it started "
                                              "(it is another disk, or the note was removed)")
                                   .arg(shown(r.target))
                             : QStringLiteral("Pollix could leave no note in that folder when it started");
    const QString said = QStringLiteral("%1 is a link, and the folder it led to when Pollix started (%2) lay on a disk that "
                                        "is mounted at %3 again, but %4, by which alone it knows the folder again at the "
                                        "numbers a new mount hands out. Pollix goes through that link to that folder alone")
                             .arg(shown(r.path), shown(r.target), shown(r.detail), note);
    // Only a new start takes the folder as it is now; a folder in the link's place is gone
    // through at once, and the work lands there.
    if (const UnsavedWork *unsaved = t_unsaved)
        return QStringLiteral("%1: %2 cannot be saved in that folder while this Pollix runs. To save %2 all the same, move "
                              "the link aside, make an empty folder named %3 in its place and %4: the save goes into that "
                              "folder, from where it can be moved to %5 later. %6")
            .arg(said, unsaved->work(), QFileInfo(r.path).fileName(), unsaved->again(), shown(r.target), quittingLoses(*unsaved));
    return said + QStringLiteral(". Quit Pollix and start it again: it then takes the link as it finds it.");
}
} // namespace

namespace TakenFolderWords {

UnsavedWork::UnsavedWork(const QString &work, const QString &again) : m_work(work), m_again(again), m_outer(t_unsaved)
{
    t_unsaved = this;
}

UnsavedWork::~UnsavedWork()
{
    t_unsaved = m_outer;
}

QString unansweredRefusal(const QString &path, const QString &why)
{
    // A disk that stopped answering is mended where it lies: a new start would not reach it either.
    // A folder on the way that this account may not enter answers, with a refusal.
    const QString said = PermissionRefusal::holds(why) ? QStringLiteral("%1 cannot be reached now (%2). ")
                                                       : QStringLiteral("%1 cannot be reached now (%2): the disk or share it "
                                                                        "lies on does not answer. ");
    return said.arg(shown(path), why) + reachWayOut(why, QStringLiteral("Plug the disk back in, or make the share reachable again,"));
}

QString wording(const Refusal &r)
{
    switch (r.what) {
    case Case::None: break;
    case Case::BecameLink: return becameLinks({shown(r.path)});
    case Case::Unreachable:
        // What it leads to went away (a disk unplugged, a share not mounted), or this account may
        // not enter it now (reachWayOut tells the two apart). Neither this nor an
        // unmounted disk is advised away: a folder put in the link's place, or a new start taking
        // the link as it leads now, would split the data in two.
        return QStringLiteral("%1 is a link, and the folder it led to when Pollix started (%2) cannot be reached now (%3). "
                              "Pollix goes through that link to that folder alone. ")
                   .arg(shown(r.path), shown(r.target), r.detail) +
               reachWayOut(r.detail, QStringLiteral("Plug the disk it lies on back in, or make the folder reachable again,"));
    case Case::Unmounted:
        // Unmounted, a disk leaves the folder it was mounted on: plugged in again, it is mounted
        // elsewhere as often as not.
        return QStringLiteral("%1 is a link, and the folder it led to when Pollix started (%2) lies on a disk that is not "
                              "mounted there now: what is at %2 now is a folder of another disk (the folder the disk was "
                              "mounted on, say). Pollix goes through that link to that folder alone. ")
                   .arg(shown(r.path), shown(r.target)) +
               wayOut(QStringLiteral("Mount that disk at %1 again").arg(shown(r.detail.isEmpty() ? r.target : r.detail)));
    case Case::Supplanted:
        return QStringLiteral("%1 is a link, and the folder it led to when Pollix started (%2) is not there now: another "
                              "folder was put at %2 in its place. Pollix goes through that link to that folder alone. ")
                   .arg(shown(r.path), shown(r.target)) +
               wayOut(QStringLiteral("Put that folder back at %1 (the other one moved aside)").arg(shown(r.target)),
                      QStringLiteral("it then takes the link as it finds it"));
    case Case::Elsewhere:
        return QStringLiteral("%1 is a link that led to %2 when Pollix started, and it leads to %3 now. Pollix goes through "
                              "that link to the folder it led to then alone. ")
                   .arg(shown(r.path), shown(r.target), shown(r.detail)) +
               wayOut(QStringLiteral("Point the link back to %1").arg(shown(r.target)),
                      QStringLiteral("it then takes the link as it finds it"));
    case Case::Replaced:
        // Moved away and another folder put there, or a link on the way to it pointed elsewhere.
        return QStringLiteral("%1 is no longer the folder it was when Pollix started (%2): another folder is there now. "
                              "Pollix goes on in the folder it started in alone. ")
                   .arg(shown(r.path), shown(r.target)) +
               wayOut(QStringLiteral("Put that folder back at %1").arg(shown(r.path)),
                      QStringLiteral("it then takes the folder as it finds it"));
    case Case::DeadAtStart: return deadAtStart(r);
    case Case::Unnoted: return unnoted(r);
    case Case::NoteGone: {
        if (!r.target.isEmpty())
            return unnoted(r);
        // A disk is mounted there, but nothing tells it from another: only a new start takes it.
        const QString said = QStringLiteral("%1 is where a disk or share was mounted when Pollix started. A disk is mounted "
                                            "there now, but it does not hold the note Pollix left at its root when it "
                                            "started, by which alone it knows that disk again at the numbers a new mount "
                                            "hands out: either it is another disk, or the note was removed (by another "
                                            "program, or a Pollix started on another computer). Pollix puts nothing there "
                                            "while it runs. ")
                                 .arg(shown(r.path));
        if (const UnsavedWork *unsaved = t_unsaved)
            return said + QStringLiteral("If it is another disk, mount that disk at %1 again and %2; if it is that disk, %3 "
                                         "cannot be saved there while this Pollix runs. %4")
                              .arg(shown(r.path), unsaved->again(), unsaved->work(), quittingLoses(*unsaved));
        return said + QStringLiteral("If it is another disk, mount that disk at %1 again and try again; if it is that disk, "
                                     "quit Pollix and start it again: it then takes the disk as it finds it.")
                          .arg(shown(r.path));
    }
    case Case::MountAway:
        // Its disk away, the folder there is the one the disk was mounted on: what is written
        // there lies hidden under the disk once it is back. A new start is no way out either: it
        // would take that folder for the data's.
        return QStringLiteral("%1 is where a disk or share was mounted when Pollix started, and that disk is not mounted "
                              "there now: what is at %1 now is another folder (the folder the disk was mounted on, say). "
                              "Pollix puts nothing there while that disk is away. ")
                   .arg(shown(r.path)) +
               wayOut(QStringLiteral("Mount that disk at %1 again").arg(shown(r.path)));
    }
    return QString();
}

QString wording(const QList<Refusal> &found)
{
    QStringList said, became;
    qsizetype becameAt = -1;
    for (const Refusal &r : found) {
        if (r.what == Case::BecameLink) {
            if (becameAt < 0) {
                becameAt = said.size();
                said << QString();
            }
            became << shown(r.path);
        } else if (r.what != Case::None) {
            said << wording(r);
        }
    }
    if (becameAt >= 0)
        said[becameAt] = becameLinks(became);
    return said.join(QLatin1Char('\n'));
}

QString neverThroughLink(const QString &path)
{
    return QStringLiteral("%1 is a symbolic link to another folder, and Pollix keeps nothing in that folder of the "
                          "application folder through a link. Put a folder in the link's place (the one it leads to, moved "
                          "there, or a new empty one) and try again.")
        .arg(QDir::toNativeSeparators(path));
}

void install()
{
    TakenFolderRefusals::setWording([](const QList<Refusal> &found) { return wording(found); });
}

} // namespace TakenFolderWords
