/*
 * Shows the stored course grades of one grading period, filtered by class and teacher, and lets
 * the subjects of that period be saved to a gradebook backup file or deleted, or a backup file be
 * read back. The tab has two modes: in list mode the student table, Save As, Delete and Import
 * show, and in subject mode the subject table, the shared Save As/Delete button and Cancel show;
 * setListMode decides which. refresh3 refills the three boxes from TovGradeSessionsXmlDatabase and
 * then calls refreshTable3, which reads the grades through courseGrades and rebuilds
 * selectStudentArray and selectSubjectArray before filling both tables. m_resetting is raised
 * while code sets boxes or tables, so their change signals neither trigger another read nor write
 * check states back into the arrays. A finished delete, a written backup and every import that
 * gets past reading its file end in backToList, which returns to list mode and reads everything
 * again.
 */
#include "ReportCourseGradeListTab.h"

#include "NothingWritten.h"

#include "core/gradebook/GradebookBackupFile.h"
#include "core/store/TovGradeSessionsXmlDatabase.h"
#include "core/store/TovPeriodXmlDatabase.h"
#include "core/store/StoreTransaction.h"
#include "core/store/DataManager.h"
#include "core/store/GlobalFunctions.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "ui/controls/FileDialogs.h"
#include "ui/controls/FolderNote.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/PollixAlert.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// First item of the period box; every check treats currentIndex() <= 0 as no period chosen. The
// import also passes it as the period name when it only wants to know whether the file can be
// read.
const QString kSelect = QStringLiteral("--Select--");
// First item of the class and teacher boxes, passed on unchanged as the filter value, so with both
// left alone the read is not narrowed by class or teacher.
const QString kAll = QStringLiteral("All");

// Column 0 is the check column and columns 1 and 2 get fixed widths; the last column stretches.
// Both callers pass at least three headers, so the three setColumnWidth calls always hit existing
// columns.
QTableWidget *checkTable(QWidget *parent, const char *name, const QStringList &headers)
{
    auto *table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setColumnWidth(0, 30);
    table->setColumnWidth(1, 160);
    table->setColumnWidth(2, 220);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Checkable, enabled and selectable but not editable, so a click only toggles the check; the state
// comes from the array row being shown.
QTableWidgetItem *checkItem(bool checked)
{
    auto *it = new QTableWidgetItem;
    it->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return it;
}
} // namespace

// A function-local static shared by every instance of the tab and built on first use; refresh3
// reads reportCard each time to decide whether Preview is enabled.
ReportCourseGradeListTab::Hooks &ReportCourseGradeListTab::hooks()
{
    static Hooks h;
    return h;
}

// buildInterface has to run first because setListMode and refresh3 use the widgets it creates.
// refresh3 runs after setListMode(true), and its period check then decides whether Save As and
// Delete are enabled.
ReportCourseGradeListTab::ReportCourseGradeListTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tab3"));
    buildInterface();
    setListMode(true);
    refresh3();
    // The list of sessions is loaded again before refresh3, so the period box is refilled from
    // what the disk holds now rather than from the list already in memory.
    NotificationCenter::defaultCenter()->addObserver(this, Notify::UpdateGradingPeriod, [this](const auto &) {
        TovGradeSessionsXmlDatabase::sharedUI()->loadGradeSessionList();
        refresh3();
    });
}

ReportCourseGradeListTab::~ReportCourseGradeListTab()
{
    // The observer lambda captures this, so it is removed here and cannot run after the tab is
    // gone.
    NotificationCenter::defaultCenter()->removeObserver(this);
}

void ReportCourseGradeListTab::buildInterface()
{
    const auto combo = [this](const char *name) {
        auto *box = new MyComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(false);
        box->setMinimumWidth(160);
        return box;
    };
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    // The period box is wider than the others and gets twice their stretch in the filter row.
    cboGradingPeriod3 = combo("cboGradingPeriod3");
    cboGradingPeriod3->setMinimumWidth(280);
    cboClass3 = combo("cboClass3");
    cboTeacher3 = combo("cboTeacher3");
    // The empty first header sits over the check column.
    tableSelectStudent3 = checkTable(this, "tableSelectStudent3", {QString(), tr("Student ID"), tr("Student Name")});
    tableSelectSubject3 =
        checkTable(this, "tableSelectSubject3", {QString(), tr("Subject"), tr("Class"), tr("Teacher")});
    btnSelectAll = new QCheckBox(tr("Select All"), this);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    lblCourseGrades = new FolderNote(QStringLiteral("lblCourseGrades"), this);
    btnPreview3 = button("btnPreview3", tr("Preview"));
    btnSaveAs3 = button("btnSaveAs3", tr("Save As..."));
    btnDelete3 = button("btnDelete3", tr("Delete..."));
    btnExportDelete3 = button("btnExportDelete3", tr("Save As"));
    btnCancel3 = button("btnCancel3", tr("Cancel"));
    btnImport3 = button("btnImport3", tr("Import..."));
    // The width of the longer title: the button keeps its place when its title changes.
    btnExportDelete3->setMinimumWidth(std::max(btnExportDelete3->sizeHint().width(),
                                               QPushButton(tr("Delete")).sizeHint().width()));

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(tr("Grading Period:"), this));
    filters->addWidget(cboGradingPeriod3, 2);
    filters->addWidget(new QLabel(tr("Class:"), this));
    filters->addWidget(cboClass3, 1);
    filters->addWidget(new QLabel(tr("Teacher:"), this));
    filters->addWidget(cboTeacher3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSelectAll);
    buttons->addStretch();
    // Both modes' buttons share one row; setListMode hides the set that does not belong to the
    // current mode.
    for (QPushButton *b : {btnExportDelete3, btnCancel3, btnSaveAs3, btnDelete3, btnImport3, btnPreview3})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(lblCourseGrades);
    layout->addWidget(tableSelectStudent3, 1);
    layout->addWidget(tableSelectSubject3, 1);
    layout->addLayout(buttons);

    connect(btnPreview3, &QPushButton::clicked, this, &ReportCourseGradeListTab::doPreview3);
    connect(btnSaveAs3, &QPushButton::clicked, this, &ReportCourseGradeListTab::doExport3);
    connect(btnDelete3, &QPushButton::clicked, this, &ReportCourseGradeListTab::doDelete3);
    connect(btnExportDelete3, &QPushButton::clicked, this, &ReportCourseGradeListTab::doExportDelete3);
    connect(btnCancel3, &QPushButton::clicked, this, &ReportCourseGradeListTab::doCancel3);
    connect(btnImport3, &QPushButton::clicked, this, &ReportCourseGradeListTab::doImport3);
    connect(btnSelectAll, &QCheckBox::clicked, this, &ReportCourseGradeListTab::doSelectAll3);
    // In subject mode the subject list is rebuilt from the whole period right after refreshTable3,
    // replacing the filtered list refreshTable3 built.
    for (MyComboBox *box : {cboGradingPeriod3, cboClass3, cboTeacher3})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (m_resetting)
                return;
            refreshTable3();
            if (!m_listMode)
                subjectsOfPeriod();
        });
    // The same period chosen again reads the file again once it failed: the share may answer now.
    connect(cboGradingPeriod3, &QComboBox::activated, this, [this] {
        // A hidden note means the last read worked, and a newly chosen period has already been
        // read through currentIndexChanged, so a repeat choice does nothing.
        if (m_resetting || !lblCourseGrades->saysSomething())
            return;
        refreshTable3();
        if (!m_listMode)
            subjectsOfPeriod();
    });
    connect(tableSelectStudent3, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        // Rows are filled in array order, so the table row is also the array index. Only column 0
        // is checkable, and m_resetting skips changes made while the table is being filled.
        if (!m_resetting && it->column() == 0)
            selectStudentArray[it->row()].setIsSelected(it->checkState() == Qt::Checked);
    });
    connect(tableSelectSubject3, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        if (!m_resetting && it->column() == 0)
            selectSubjectArray[it->row()].setIsSelect(it->checkState() == Qt::Checked);
    });
}

// Returns the zero-based index of the button pressed: show returns AlertFirstButtonReturn plus the
// index. For example, with {Yes, No}, pressing No gives 1. When no buttons are passed, a single OK
// is shown.
int ReportCourseGradeListTab::alert(const QString &text, const QString &why, const QStringList &buttons,
                                    PollixAlert::Default byDefault)
{
    return PollixAlert::show(this, QStringLiteral("Pollix"), text, buttons.isEmpty() ? QStringList{tr("OK")} : buttons,
                             why, byDefault) -
           PollixAlert::AlertFirstButtonReturn;
}

void ReportCourseGradeListTab::setListMode(bool list)
{
    // Other handlers read m_listMode to decide whether the subject list must also be rebuilt.
    m_listMode = list;
    tableSelectStudent3->setVisible(list);
    tableSelectSubject3->setVisible(!list);
    // Hidden buttons are also disabled, so they cannot be triggered while out of sight.
    for (QPushButton *b : {btnExportDelete3, btnCancel3}) {
        b->setVisible(!list);
        b->setEnabled(!list);
    }
    // While subjects are chosen, their Save As or Delete and Cancel are the only ways on.
    const bool anyPeriod = !TovGradeSessionsXmlDatabase::sharedUI()->periodList().isEmpty();
    for (QPushButton *b : {btnSaveAs3, btnDelete3, btnImport3}) {
        b->setVisible(list);
        // Import stays enabled with no periods because a backup file can bring its own; Save As
        // and Delete need at least one period to act on.
        b->setEnabled(list && (b == btnImport3 || anyPeriod));
    }
    // The class and teacher filters are locked in subject mode, where the subject list always
    // covers the whole period.
    cboClass3->setEnabled(list);
    cboTeacher3->setEnabled(list);
    btnSelectAll->setVisible(list);
}

void ReportCourseGradeListTab::refresh3()
{
    TovGradeSessionsXmlDatabase *store = TovGradeSessionsXmlDatabase::sharedUI();
    // Each clear, addItem and setCurrentIndex below would otherwise start its own refreshTable3;
    // the single call at the end replaces them all.
    m_resetting = true;
    cboGradingPeriod3->clear();
    cboGradingPeriod3->addItem(kSelect);
    for (const PeriodEntity &p : store->periodList())
        cboGradingPeriod3->addItem(p.unique_title());
    cboClass3->clear();
    cboClass3->addItem(kAll);
    cboClass3->addItems(store->classList());
    cboTeacher3->clear();
    cboTeacher3->addItem(kAll);
    cboTeacher3->addItems(store->teacherList());
    // Every box returns to its first item, so after a refresh no period is chosen and the class
    // and teacher filters are back to All.
    for (MyComboBox *box : {cboGradingPeriod3, cboClass3, cboTeacher3}) {
        box->setCurrentIndex(0);
        box->setFit();
    }
    m_resetting = false;
    // Save As and Delete are enabled here without regard to mode; this matches setListMode only
    // because refresh3 is called in list mode.
    const bool anyPeriod = !store->periodList().isEmpty();
    btnSaveAs3->setEnabled(anyPeriod);
    btnDelete3->setEnabled(anyPeriod);
    // The report card comes with the gradebook reports.
    btnPreview3->setEnabled(bool(hooks().reportCard));
    refreshTable3();
}

QList<CourseGradeEntity> ReportCourseGradeListTab::courseGrades(const QString &teacher, const QString &className)
{
    // why is filled only when the read fails; it becomes the note's detail after being cut into
    // sentences.
    QString why;
    const std::optional<QList<CourseGradeEntity>> grades =
        DataManager::getAllCourseGradeWherePeriod(cboGradingPeriod3->currentText(), teacher, className, &why);
    // An empty detail on success hides the note, as the header says, so the same call both shows
    // and clears the failure.
    lblCourseGrades->say(tr("The course grades cannot be shown: the file of course grades cannot be read."),
                         grades ? QString()
                                : PollixAlert::sentences(why) + QLatin1Char(' ') +
                                      tr("Choose the grading period again once the disk or share answers."));
    // On failure the empty list clears both tables instead of leaving the last period's rows in
    // them.
    return grades.value_or(QList<CourseGradeEntity>());
}

void ReportCourseGradeListTab::refreshTable3()
{
    // courseGrades takes the teacher first and the class second, the reverse of the box order.
    gradeNumArray = courseGrades(cboTeacher3->currentText(), cboClass3->currentText());
    selectStudentArray.clear();
    selectSubjectArray.clear();
    // Each detail of each grade becomes its own student row, so a student who has two subjects
    // appears twice.
    for (const CourseGradeEntity &g : gradeNumArray) {
        for (const CourseGradeDetail &d : g.allGradeDetails()) {
            SelectStudents row;
            row.setStudentID(d.studentID());
            row.setStudentName(d.studentName());
            selectStudentArray << row;
        }
        // Subjects are deduplicated by name only, so the first grade's class and teacher are kept.
        // For example, Math for class A followed by Math for class B gives a single row showing
        // class A.
        if (std::none_of(selectSubjectArray.begin(), selectSubjectArray.end(),
                         [&](const SelectSubject &s) { return s.subjectName() == g.subjectName(); })) {
            SelectSubject subject;
            subject.setSubjectName(g.subjectName());
            subject.setClassName(g.className());
            subject.setTeacherName(g.teacherName());
            selectSubjectArray << subject;
        }
    }
    // The rows were rebuilt, so the Select All box is cleared rather than left claiming that every
    // row is chosen.
    btnSelectAll->setChecked(false);
    fillStudentTable();
    fillSubjectTable();
}

void ReportCourseGradeListTab::fillStudentTable()
{
    m_resetting = true;
    // The table is resized to the array before filling, so extra rows from a longer previous list
    // are removed.
    tableSelectStudent3->setRowCount(int(selectStudentArray.size()));
    for (int r = 0; r < selectStudentArray.size(); ++r) {
        const SelectStudents &s = selectStudentArray.at(r);
        tableSelectStudent3->setItem(r, 0, checkItem(s.isSelected()));
        tableSelectStudent3->setItem(r, 1, new QTableWidgetItem(s.studentID()));
        tableSelectStudent3->setItem(r, 2, new QTableWidgetItem(s.studentName()));
    }
    m_resetting = false;
}

void ReportCourseGradeListTab::fillSubjectTable()
{
    m_resetting = true;
    tableSelectSubject3->setRowCount(int(selectSubjectArray.size()));
    for (int r = 0; r < selectSubjectArray.size(); ++r) {
        const SelectSubject &s = selectSubjectArray.at(r);
        tableSelectSubject3->setItem(r, 0, checkItem(s.isSelect()));
        tableSelectSubject3->setItem(r, 1, new QTableWidgetItem(s.subjectName()));
        tableSelectSubject3->setItem(r, 2, new QTableWidgetItem(s.className()));
        tableSelectSubject3->setItem(r, 3, new QTableWidgetItem(s.teacherName()));
    }
    m_resetting = false;
}

// Unlike refreshTable3, this ignores the class and teacher boxes and leaves gradeNumArray and
// selectStudentArray as they were. It still updates the note through courseGrades.
void ReportCourseGradeListTab::subjectsOfPeriod()
{
    // Every course grade of the period, whatever its class and teacher.
    const QList<CourseGradeEntity> all = courseGrades(kAll, kAll);
    selectSubjectArray.clear();
    for (const CourseGradeEntity &g : all) {
        if (std::any_of(selectSubjectArray.begin(), selectSubjectArray.end(),
                        [&](const SelectSubject &s) { return s.subjectName() == g.subjectName(); }))
            continue;
        SelectSubject subject;
        subject.setSubjectName(g.subjectName());
        subject.setClassName(g.className());
        subject.setTeacherName(g.teacherName());
        selectSubjectArray << subject;
    }
    fillSubjectTable();
}

void ReportCourseGradeListTab::doSelectAll3()
{
    // Every flag is set from the box, and then the table is filled again so the check boxes show
    // the new state.
    for (SelectStudents &s : selectStudentArray)
        s.setIsSelected(btnSelectAll->isChecked());
    fillStudentTable();
}

void ReportCourseGradeListTab::doPreview3()
{
    btnSelectAll->setVisible(true);
    // Preview stays visible in subject mode, where it acts as Cancel.
    if (!m_listMode) {
        doCancel3();
        return;
    }
    if (cboGradingPeriod3->currentIndex() <= 0) {
        alert(tr("Please select a Grading Period."));
        return;
    }
    if (std::none_of(selectStudentArray.begin(), selectStudentArray.end(),
                     [](const SelectStudents &s) { return s.isSelected(); })) {
        alert(tr("Please select a student record."));
        return;
    }
    // The hook receives all of gradeNumArray and every student row with its flag; it is left to
    // the hook to use only the chosen ones.
    if (hooks().reportCard)
        hooks().reportCard(this, gradeNumArray, selectStudentArray);
}

void ReportCourseGradeListTab::enterExportDeleteMode(const QString &title)
{
    // The button's text is also the mode marker: doExportDelete3 compares it with the translated
    // "Delete" to choose between deleting and saving.
    btnExportDelete3->setText(title);
    setListMode(false);
    // refreshTable3 runs after setListMode(false), so its subject list is immediately replaced by
    // the period-wide list from subjectsOfPeriod.
    refreshTable3();
    subjectsOfPeriod();
}

void ReportCourseGradeListTab::doExport3()
{
    enterExportDeleteMode(tr("Save As"));
}

void ReportCourseGradeListTab::doDelete3()
{
    enterExportDeleteMode(tr("Delete"));
}

void ReportCourseGradeListTab::doCancel3()
{
    // Nothing is read again, so the arrays and their check flags stay as they were; setListMode
    // shows Select All, and it is hidden again right after.
    setListMode(true);
    btnSelectAll->setVisible(false);
}

void ReportCourseGradeListTab::backToList()
{
    setListMode(true);
    // After a change on disk, everything is read again and the period box returns to "--Select--".
    refresh3();
}

void ReportCourseGradeListTab::doExportDelete3()
{
    if (cboGradingPeriod3->currentIndex() <= 0) {
        alert(tr("Please select a Grading Period."));
        return;
    }
    QList<SelectSubject> chosen;
    for (const SelectSubject &s : selectSubjectArray)
        if (s.isSelect())
            chosen << s;
    if (chosen.isEmpty()) {
        alert(tr("Please select at least one Subject."));
        return;
    }
    // The button's text is compared with the same tr() call that set it, so the comparison holds
    // in every language.
    if (btnExportDelete3->text() == tr("Delete")) {
        // Only Yes, index 0, goes on; any other answer returns with the subjects still chosen.
        if (alert(tr("Do you want to delete the selected Subjects?"), {}, {tr("Yes"), tr("No")}, PollixAlert::Default::LeavesAsIs)
            != 0)
            return;
        TovGradeSessionsXmlDatabase *store = TovGradeSessionsXmlDatabase::sharedUI();
        const QString period = cboGradingPeriod3->currentText();
        QString why;
        // The course grades of every chosen subject go together, or none does.
        const bool deleted = StoreTransaction::runAsOne(
            [&](QString *failure) {
                for (const SelectSubject &s : chosen) {
                    // Only the course grades of the row's class and teacher go; a subject without
                    // any (false without a reason) is no failure.
                    if (!store->deleteStudentGradeByPeriod(period, s.subjectName(), s.className(), s.teacherName(), failure) &&
                        !failure->isEmpty())
                        return false;
                }
                return true;
            },
            &why, store);
        if (!deleted) {
            // Nothing went, so the subjects stay chosen and listed: Delete again goes through
            // once the disk answers.
            alert(tr("The course grades could not be deleted."),
                  NothingWritten::informativeText(why, tr("Nothing was deleted, and the subjects stay chosen: "
                                                          "press Delete again once the disk or share answers.")));
            return;
        }
        backToList();
        return;
    }
    // A cancelled panel gives an empty path, which export3PanelDidEnd ignores, so the tab stays in
    // subject mode.
    export3PanelDidEnd(FileDialogs::getSaveFileNameOfType(this, tr("Save As"), FileDialogs::Kind::Gradebooks,
                                                          tr("Gradebook backup (*.gbd)")));
}

void ReportCourseGradeListTab::export3PanelDidEnd(const QString &path)
{
    if (path.isEmpty())
        return;
    QStringList subjects;
    for (const SelectSubject &s : selectSubjectArray)
        if (s.isSelect())
            subjects << s.subjectName();
    QString why;
    const std::optional<GradebookBackupFile::Backup> backup =
        GradebookBackupFile::gatherForExport(cboGradingPeriod3->currentText(), subjects, &why);
    // why holds the reason from whichever step failed: gathering the course grades or writing the
    // file.
    if (!backup || !GradebookBackupFile::write(path, *backup, &why)) {
        alert(tr("The gradebook backup could not be written."), why);
        return;
    }
    alert(tr("Exported successfully."), PollixAlert::savedTo(path));
    backToList();
}

void ReportCourseGradeListTab::doImport3()
{
    import3PanelDidEnd(FileDialogs::getOpenFileName(this, tr("Import"), FileDialogs::Kind::Gradebooks, tr("Gradebook backup (*.gbd)")));
}

void ReportCourseGradeListTab::import3PanelDidEnd(const QString &path)
{
    if (path.isEmpty())
        return;
    // error is read only when read returns nothing; NotABackup gets its own message with no
    // detail.
    GradebookBackupFile::ReadError error = GradebookBackupFile::ReadError::None;
    QString why;
    const std::optional<GradebookBackupFile::Backup> backup = GradebookBackupFile::read(path, &error, &why);
    if (!backup) {
        if (error == GradebookBackupFile::ReadError::NotABackup)
            alert(tr("Please choose the correct file"));
        else
            alert(tr("The file cannot be read."), why);
        return;
    }
    const QString nothingStored =
        tr("Nothing of the file was stored: import it again once the disk or share answers.");
    // Which course grades the file would replace is the disk's to say: the list held since the
    // last read may be stale, and a question asked while the disk does not answer promises a
    // replace that cannot happen.
    if (!DataManager::getAllCourseGradeWherePeriod(kSelect, kAll, kAll, &why)) {
        alert(tr("The course grades could not be saved."), NothingWritten::informativeText(why, nothingStored));
        backToList();
        return;
    }
    // Reloaded right after the probe, so storeBackup compares the file with the current session
    // list.
    TovGradeSessionsXmlDatabase::sharedUI()->loadGradeSessionList();
    // The callback decides, one course grade at a time, whether a saved grade is replaced; it
    // returns true only for Yes at index 0.
    const GradebookBackupFile::StoreResult result = GradebookBackupFile::storeBackup(
        *backup,
        [this](const CourseGradeEntity &grade) {
            // Return, Escape and the close box keep the saved course grade: a replace is asked for
            // by a click on Yes only.
            return alert(tr("Do you want to save the changes to contents?"),
                         tr("Yes replaces the saved course grade of %1, class %2, teacher %3, grading period %4 with "
                            "the one in the file. No keeps it and stores nothing more of the file.")
                             .arg(grade.subjectName(), grade.className(), grade.teacherName(),
                                  grade.period().unique_title()),
                         {tr("Yes"), tr("No")}, PollixAlert::Default::LeavesAsIs)
                   == 0;
        },
        &why);
    // Called whatever the result, before any alert, so the other tab refreshes even when storing
    // failed.
    if (periodsChanged)
        periodsChanged();
    // A result other than Failed or Done shows no alert, and the tab still goes back to the list.
    if (result == GradebookBackupFile::StoreResult::Failed)
        alert(tr("The course grades could not be saved."), NothingWritten::informativeText(why, nothingStored));
    else if (result == GradebookBackupFile::StoreResult::Done) {
        // Said where it went, as every other save says.
        const auto where = [](const char *fileName) {
            // Shows the data-folder path with the platform's separators, as a file manager would
            // show it.
            return QDir::toNativeSeparators(GlobalFunctions::pathInDataFolder(QLatin1String(fileName)));
        };
        alert(tr("Import was successful."), tr("The course grades are saved in %1 and their grading period in %2")
                                                  .arg(where(TovGradeSessionsXmlDatabase::kFileName), where(TovPeriodXmlDatabase::kFileName)));
    }
    backToList();
}
