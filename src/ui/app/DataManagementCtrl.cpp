/*
 * A dialog for backup, restore, clearing session records and deleting all records. Each
 * data-changing handler first waits for background folder work, then runs its zipHelper operation,
 * reloads the in-memory databases as needed and sets m_isDataChanged. Clearing and deleting first
 * ask whether to back up. A yes stores the follow-up in backupState, and the end of doBackup
 * clears it and asks the matching confirmation, with a note when no backup was saved. A restore
 * reports where the data it replaced went and starts their archive in the background.
 */
#include "DataManagementCtrl.h"

#include "core/app/TovDBUI.h"
#include "core/app/ReplacedData.h"
#include "core/app/zipHelper.h"
#include "core/store/BackupsFolder.h"
#include "core/store/DataFolderLayout.h"
#include "core/store/GlobalFunctions.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovFastQuizXmlDatabase.h"
#include "core/store/TovSubjectXmlDatabase.h"
#include "core/store/TovTeacherXmlDatabase.h"
#include "core/store/TovUserListXmlDatabase.h"
#include "platform/disk/DiskNames.h"
#include "platform/disk/FolderWork.h"
#include "ui/controls/FileDialogs.h"
#include "ui/controls/PollixAlert.h"
#include "ui/controls/ProgressControl.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("Pollix ARS");
const QString kOK = QStringLiteral("OK");
const QString kCancel = QStringLiteral("Cancel");
} // namespace

// One static Hooks serves every dialog; reloadGradebook is called only when it has been set.
DataManagementCtrl::Hooks &DataManagementCtrl::hooks()
{
    static Hooks h;
    return h;
}

DataManagementCtrl::DataManagementCtrl(QWidget *parent)
    : QDialog(parent), dbUI(TovDBUI::sharedDBUI()), zipControl(std::make_unique<zipHelper>())
{
    setObjectName(QStringLiteral("DataManagement"));
    setWindowTitle(tr("Data Management"));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    // row puts a button in column 0 and its wrapping explanation in column 1 of grid row r, and
    // returns the button so it can be stored in its member.
    const auto row = [&](int r, const char *name, const QString &text, const QString &explanation) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumWidth(190);
        auto *label = new QLabel(explanation, this);
        label->setWordWrap(true);
        label->setMinimumWidth(320);
        grid->addWidget(button, r, 0, Qt::AlignTop);
        grid->addWidget(label, r, 1, Qt::AlignVCenter);
        return button;
    };
    btnBackup = row(0, "btnBackup", tr("Backup..."),
                    tr("Save every class, roster, session and gradebook file in one zip archive."));
    btnRecover = row(1, "btnRecover", tr("Restore..."),
                     tr("Replace the data by those of a backup archive, saving the data replaced in Backups first. "
                        "A damaged or wrong archive changes nothing."));
    btnClearSession = row(2, "btnClearSession", tr("Clear Activity Records"),
                          tr("Delete every saved session; classes, rosters and the gradebook stay."));
    btnDelAllRecords = row(3, "btnDelAllRecords", tr("Delete All Records"),
                           tr("Delete every data file: classes, rosters, sessions, gradebook and login."));
    // Only the explanation column grows with the dialog; the buttons keep their width.
    grid->setColumnStretch(1, 1);

    btnOK = new QPushButton(kOK, this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(btnBackup, &QPushButton::clicked, this, &DataManagementCtrl::doBackup);
    connect(btnRecover, &QPushButton::clicked, this, &DataManagementCtrl::doRecover);
    connect(btnClearSession, &QPushButton::clicked, this, &DataManagementCtrl::doClearSession);
    connect(btnDelAllRecords, &QPushButton::clicked, this, &DataManagementCtrl::doDelAllRecords);
    connect(btnOK, &QPushButton::clicked, this, &DataManagementCtrl::doOK);
}

DataManagementCtrl::~DataManagementCtrl() = default;

int DataManagementCtrl::ask(const QString &text, const QStringList &buttons, const QString &informativeText,
                            PollixAlert::Default byDefault)
{
    // PollixAlert::show returns a code counted from AlertFirstButtonReturn, so subtracting it
    // gives the 0-based index into buttons: 0 is the first button, such as OK or Restore.
    return PollixAlert::show(this, kTitle, text, buttons, informativeText, byDefault) - PollixAlert::AlertFirstButtonReturn;
}

void DataManagementCtrl::finishBackgroundWork(QWidget *parent, const QString &text)
{
    // When no folder work runs it returns at once and shows nothing; otherwise a progress window
    // stays up until FolderWork::waitUntilIdle returns.
    if (!FolderWork::running())
        return;
    ProgressControl::runWithProgress(
        parent,
        [](const ProgressControl::Progress &) {
            FolderWork::waitUntilIdle();
            return true;
        },
        text);
}

void DataManagementCtrl::archiveKeptInBackground(const QStringList &folders, bool tellWritten)
{
    // The callback gets one entry per folder: a failure to archive is always reported, while a
    // written archive is reported only when tellWritten is set and writtenNow is true.
    Restore::archiveReplaced(folders, [tellWritten](const QList<ReplacedData::Archived> &done) {
        for (const ReplacedData::Archived &archived : done) {
            const QString archiveName = QFileInfo(archived.folder).fileName() + QStringLiteral(".zip");
            if (!archived.failure.isEmpty())
                PollixAlert::notice(kTitle, tr("The data a restore replaced could not be saved as an archive."), {kOK},
                                    PollixAlert::sentences(BackupsFolder::notArchivedYet(archived.failure, archiveName)));
            else if (tellWritten && archived.writtenNow)
                PollixAlert::notice(kTitle, tr("Pollix saved the data a restore replaced as an archive."), {kOK},
                                    tr("%1, which Restore can bring back.").arg(PollixAlert::savedTo(archived.archive)));
        }
    });
}

void DataManagementCtrl::finishBackgroundWork()
{
    finishBackgroundWork(this, tr("Pollix is finishing the archive of replaced data in %1; this goes on when it is done.")
                                   .arg(QDir::toNativeSeparators(zipHelper::backupsFolder())));
}

void DataManagementCtrl::doBackup()
{
    // Waits for any folder work still running, so that the backup reads the data folder only after
    // it.
    finishBackgroundWork();
    // With no data file there is nothing to save (Restore would refuse an archive of none), and
    // no place for it is asked for.
    const QString nothing = zipHelper::nothingToBackUp();
    // With no data the failure is shown and path stays empty, so the loop is skipped, but the
    // follow-up question below still comes, with the no-backup note.
    if (!nothing.isEmpty())
        ask(QStringLiteral("Unsuccessfully backup."), {kOK}, PollixAlert::sentences(nothing));
    // proposedName: the name typed in the panel before, which another folder keeps.
    const auto choosePlace = [this](const QString &proposedName = {}) {
        return FileDialogs::getSaveFileName(this, tr("Backup"), FileDialogs::Kind::Backups,
                                            tr("Zip archives (*.zip);;All files (*)"), {}, proposedName);
    };
    QString path = nothing.isEmpty() ? choosePlace() : QString();
    bool saved = false;
    // The loop ends on a save, on a failure that another folder would not help, or when the
    // teacher cancels either the second offer or the save panel.
    while (!path.isEmpty()) {
        QString why;
        bool otherFolder = false;
        saved = ProgressControl::runWithProgress(this, [&](const ProgressControl::Progress &progress) {
            return zipControl->backupFilTo(path, &why, progress, &otherFolder);
        });
        if (saved) {
            ask(QStringLiteral("Successfully backup."), {kOK}, PollixAlert::savedTo(path));
            break;
        }
        if (!otherFolder) {
            ask(QStringLiteral("Unsuccessfully backup."), {kOK}, PollixAlert::sentences(why));
            break;
        }
        // A folder that takes no file leads on: the save panel again, for another folder.
        if (ask(QStringLiteral("Unsuccessfully backup."), {tr("Choose Another Folder"), kCancel}, PollixAlert::sentences(why)) != 0)
            break;
        // The name typed before is proposed again; an empty answer from the panel ends the loop.
        path = choosePlace(QFileInfo(path).fileName());
    }
    // Saved or not, the question that asked for the backup comes now, and only once; where no
    // backup was saved it says so, as OK there removes records no archive holds.
    const QString note = saved ? QString() : tr("No backup was saved: what OK removes cannot be restored.");
    // backupState is read and cleared before confirming, so a backup from the Backup button alone
    // asks nothing more, and one from askBackupFirst asks once: 1 leads to clearing sessions, 2 to
    // deleting all records.
    const int follow = backupState;
    backupState = 0;
    if (follow == 1)
        confirmClearSession(note);
    else if (follow == 2)
        confirmDelAllRecords(note);
}

void DataManagementCtrl::doRecover()
{
    const QString path = FileDialogs::getOpenFileName(this, tr("Restore"), FileDialogs::Kind::Backups);
    if (path.isEmpty())
        return;
    // What comes before the question looks at the data folder and reads the archive whole, which
    // at a school's size takes a while: one window says so.
    Restore::Question question;
    // ready is false when the archive cannot be used, with the reason in damaged; question.refused
    // is checked first and wins even when ready is true.
    const bool ready = ProgressControl::runWithProgress(
        this, [&](const ProgressControl::Progress &progress) { return Restore::beforeQuestion(path, progress, &question); },
        tr("Pollix is checking the backup \"%1\".").arg(QFileInfo(path).fileName()));
    if (!question.refused.isEmpty()) {
        ask(tr("The data of the backup \"%1\" cannot replace the data of this application folder now.")
                .arg(QFileInfo(path).fileName()),
            {kOK}, PollixAlert::sentences(question.refused));
        return;
    }
    if (!ready) {
        refuseRestore(question.damaged);
        return;
    }
    // Nothing is replaced before the teacher agrees, and what is replaced can be taken back.
    if (ask(tr("The data of the backup \"%1\" replace all data of this application folder.").arg(QFileInfo(path).fileName()),
            {QStringLiteral("Restore"), kCancel}, keptDataPromise(question.promise), PollixAlert::Default::LeavesAsIs) != 0)
        return;
    // Earlier background archiving must finish before the restore replaces the data folder.
    finishBackgroundWork();
    QString why, kept, keptText;
    QList<zipHelper::Unlinked> unlinked;
    const bool ok = ProgressControl::runWithProgress(this, [&](const ProgressControl::Progress &progress) {
        // One piece of work from the restore to the archive of the data it replaced: an ending
        // meanwhile keeps the folder until both are done.
        FolderWork::Running work;
        const bool restored = zipControl->recoverFileFrom(path, &why, progress, &kept, &unlinked, &question.checked);
        // Only a successful restore is asked where the replaced data went; its archive is started
        // with tellWritten false, so later only a failure to write it is reported, while keptText
        // already tells of the archive.
        const Restore::Replaced replaced = restored ? Restore::replaced(kept) : Restore::Replaced();
        keptText = restored ? keptDataText(replaced) : QString();
        if (restored && replaced.archiveNow())
            archiveKeptInBackground({kept}, false);
        return restored;
    });
    // A refused restore changed nothing, and a reload then would not leave it so: loading the
    // gradebook writes each of its files that is missing.
    if (ok)
        reLoadMessage();
    // Also after a failure, so that the main window drops what it holds of the data.
    m_isDataChanged = true;
    if (!ok) {
        refuseRestore(why);
        return;
    }
    const QString linksText = unlinkedText(unlinked);
    // The two reports are joined by a blank line only when both are non-empty; otherwise whichever
    // text exists is shown alone, or nothing when neither does.
    ask(QStringLiteral("Successfully recover."), {kOK},
        keptText.isEmpty() || linksText.isEmpty() ? keptText + linksText : keptText + QStringLiteral("\n\n") + linksText);
}

void DataManagementCtrl::refuseRestore(const QString &why)
{
    // The reason is always followed by the sentence that the data were not changed.
    ask(QStringLiteral("Unsuccessfully recovered."), {kOK}, PollixAlert::sentences(why) + tr("\n\nThe data were not changed."));
}

QString DataManagementCtrl::keptDataPromise(const Restore::Promise &promise)
{
    const QString backups = QDir::toNativeSeparators(zipHelper::backupsFolder());
    const QString data = DataFolderLayout::dataFolder();
    const QString replaced = tr("Every class, student, session and grade now kept here is replaced.");
    // Archived breaks out to the text below the switch; every other kind returns its own sentence
    // built on replaced.
    switch (promise.kept) {
    case Restore::Promise::Kept::ArchivedFirst:
        return replaced + tr(" They are first saved in %1 as a backup archive, which Restore can bring back; where that "
                             "archive cannot be written, nothing is replaced.")
                              .arg(backups);
    case Restore::Promise::Kept::Beside:
        return replaced + tr(" They cannot be kept in %1: they stay in a folder beside the data folder %2, which the report "
                             "after the restore names. %3")
                              .arg(backups, QDir::toNativeSeparators(data), BackupsFolder::notTakenYet(promise.why));
    case Restore::Promise::Kept::NotArchivable:
        return replaced + tr(" They are kept in a folder in %1, which Pollix cannot save as an archive now. %2")
                              .arg(backups, BackupsFolder::notArchivedYet(promise.why));
    case Restore::Promise::Kept::Archived:
        break;
    }
    return replaced + tr(" They are kept in %1 and saved there as a backup archive, which Restore can bring back.").arg(backups);
}

QString DataManagementCtrl::unlinkedText(const QList<zipHelper::Unlinked> &unlinked)
{
    const auto native = [](const QString &path) { return QDir::toNativeSeparators(path); };
    // No unlinked folders give an empty text, one gives a sentence naming it and its target, and
    // two or more are joined into one list by DiskNames::listed.
    if (unlinked.isEmpty())
        return QString();
    if (unlinked.size() == 1)
        return tr("%1 was a link to %2 until now: the restore made it a plain folder of the data folder, which holds "
                  "the restored data. %2 still holds the data the restore replaced. To keep the data on the other disk "
                  "again, move the folder there and link it again while Pollix is not running.")
            .arg(native(unlinked.first().path), native(unlinked.first().target));
    QStringList named;
    for (const zipHelper::Unlinked &link : unlinked)
        named << tr("%1 (a link to %2)").arg(native(link.path), native(link.target));
    const QString list = DiskNames::listed(named);
    return tr("%1, links to other folders until now, are plain folders of the data folder now, which hold the restored "
              "data. The folders they led to still hold the data the restore replaced. To keep the data on the other "
              "disk again, move the folders there and link them again while Pollix is not running.")
        .arg(list);
}

QString DataManagementCtrl::keptDataText(const Restore::Replaced &replaced)
{
    const QString &kept = replaced.path;
    switch (replaced.where) {
    case Restore::Replaced::Where::Nowhere:
        return QString();
    case Restore::Replaced::Where::ArchivedFirst:
        return tr("The data it replaced were saved first to %1; restore that archive to take this restore back.")
            .arg(QDir::toNativeSeparators(kept));
    case Restore::Replaced::Where::Beside: {
        QString refused = replaced.why;
        // Beside with no reason given gets a sentence saying that the backups folder took none as
        // the restore ended.
        if (refused.isEmpty())
            refused = tr("it took none as the restore ended");
        return tr("The data it replaced are kept in %1, beside the data folder: they could not be moved to %2. %3")
            .arg(QDir::toNativeSeparators(kept), QDir::toNativeSeparators(replaced.destination), BackupsFolder::notTakenYet(refused));
    }
    case Restore::Replaced::Where::InBackups:
        break;
    }
    // No archive is promised that cannot be written: the folder is what there is until then.
    if (!replaced.why.isEmpty())
        return tr("The data it replaced are kept in the folder %1, which Pollix cannot save as an archive now. %2")
            .arg(QDir::toNativeSeparators(kept), BackupsFolder::notArchivedYet(replaced.why, QFileInfo(kept).fileName() + QStringLiteral(".zip")));
    // Kept by a rename, at no cost to the restore's time; their archive is being written.
    return tr("The data it replaced are kept in %1. Pollix now saves them there as the archive \"%2\", which Restore "
              "can bring back; once the archive is complete, what it holds goes from the folder (the folder stays as it "
              "is if a file among them cannot be read, and a file of its own that no archive holds stays in it).")
        .arg(QDir::toNativeSeparators(kept), QFileInfo(kept).fileName() + QStringLiteral(".zip"));
}

// 1 and 2 are the backupState values that doBackup turns into the matching confirmation.
void DataManagementCtrl::doClearSession() { askBackupFirst(1, &DataManagementCtrl::confirmClearSession); }

void DataManagementCtrl::doDelAllRecords() { askBackupFirst(2, &DataManagementCtrl::confirmDelAllRecords); }

// Answer 0 (Yes) backs up first and confirms later from doBackup; 1 (No) confirms at once with no
// note; any other return, such as Escape, does nothing.
void DataManagementCtrl::askBackupFirst(int followUp, void (DataManagementCtrl::*withoutBackup)(const QString &))
{
    // Escape and the close box leave the clearing untouched: "No" would lead on to it.
    switch (PollixAlert::askWithWayBack(this, kTitle, QStringLiteral("Backup before clearing all activity records?"),
                                        {QStringLiteral("Yes"), QStringLiteral("No")})) {
    case 0:
        backupState = followUp;
        doBackup();
        break;
    case 1:
        (this->*withoutBackup)(QString());
        break;
    default:
        break;
    }
}

void DataManagementCtrl::confirmClearSession(const QString &backupNote)
{
    // Only OK (index 0) clears; Cancel or closing the alert leaves the records.
    if (ask(QStringLiteral("Are you sure to purge all activity records?"), {kOK, kCancel}, backupNote,
            PollixAlert::Default::LeavesAsIs) == 0)
        clearSession();
}

void DataManagementCtrl::confirmDelAllRecords(const QString &backupNote)
{
    if (ask(QStringLiteral("Delete all records?"), {kOK, kCancel}, backupNote, PollixAlert::Default::LeavesAsIs) == 0)
        deleteAllReords();
}

void DataManagementCtrl::clearSession()
{
    // Waits for folder work before any session file is removed.
    finishBackgroundWork();
    QString why;
    const bool ok = zipControl->clearSession(&why);
    // Set whether or not every record was cleared, since a partial clear still changes the data.
    m_isDataChanged = true;
    // The session list must not offer files that are gone.
    reloadSessionIndex();
    if (ok)
        ask(QStringLiteral("The activity records  were successfully cleared."), {kOK});
    else
        ask(tr("Not every activity record could be cleared."), {kOK}, PollixAlert::sentences(why));
}

void DataManagementCtrl::deleteAllReords()
{
    finishBackgroundWork();
    QString why;
    const bool ok = zipControl->DelAllRecords(&why);
    // Reloads even when the deletion failed, so memory follows whatever files remain.
    reLoadMessage();
    m_isDataChanged = true;
    if (ok)
        ask(QStringLiteral("All records  were successfully cleared."), {kOK});
    else
        ask(tr("Not every record could be deleted."), {kOK}, PollixAlert::sentences(why));
}

void DataManagementCtrl::reLoadMessage()
{
    // Classes, subjects, teachers and, through its hook, the gradebook are reloaded in this order
    // before the login file and the session index.
    TovClassXmlDatabase::sharedClassUI()->loadClasses();
    TovSubjectXmlDatabase::sharedSubjectUI()->loadSubjects();
    TovTeacherXmlDatabase::sharedUI()->loadTeachers();
    if (hooks().reloadGradebook)
        hooks().reloadGradebook();
    // A restored account list replaces the one in memory (a restore always leaves one); after a
    // delete the accounts in memory stay in use until the next start.
    if (QFileInfo::exists(GlobalFunctions::pathInDataFolder(DataFolderLayout::loginFile())))
        TovUserListXmlDatabase::sharedUI()->loadUserList();
    reloadSessionIndex();
}

void DataManagementCtrl::reloadSessionIndex()
{
    ProgressControl progress(this);
    bool shown = false;
    // The progress window appears only once a callback reports a total above 1, so an empty or
    // one-file index shows none; from then on every callback updates it.
    TovFastQuizXmlDatabase::sharedFastQuiz()->reloadQuiz([&](int done, int total) {
        if (!shown && total > 1) {
            progress.setMaxValue(total);
            progress.show();
            shown = true;
        }
        if (shown)
            progress.showProgress(done);
    });
}

void DataManagementCtrl::doOK()
{
    // close and then done(1) end the dialog with result 1; reject, reached for example by Escape,
    // ends it with 0.
    close();
    done(1);
}

void DataManagementCtrl::reject()
{
    done(0);
}
