/*
 * Builds the controls, alerts and lookups that the session forms share. Each factory creates a Qt
 * widget under the parent it is given, sets its objectName from the name passed, and applies the
 * settings the forms use, so every form built from these parts looks and behaves alike. The alert
 * helpers go through PollixAlert, and studentsOfClass and today read the class store and the
 * application's clock. The calls keep no state of their own, so they can be made in any order.
 */
#include "SessionFormParts.h"

#include "core/roster/RosterRecords.h"
#include "core/store/GlobalFunctions.h"
#include "core/store/TovClassXmlDatabase.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/PollixAlert.h"
#include "ui/controls/TovLabel.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

QTableWidget *SessionFormParts::table(QWidget *parent, const char *name, const QStringList &headers)
{
    // The table starts with no rows, which callers add; its column count is taken from the headers
    // given.
    auto *t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QLatin1String(name));
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->horizontalHeader()->setStretchLastSection(true);
    // Rows are the font's height plus 10 pixels: a font 16 pixels high gives rows 26 pixels high.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 10);
    return t;
}

void SessionFormParts::place(QGridLayout *grid, QWidget *owner, int row, int column, const QString &caption,
                             QWidget *control, int span)
{
    // The caption is parented to owner, not to the grid, so it lives as long as the form does.
    auto *label = new TovLabel(caption, owner);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each form column takes two grid columns: for column 1 the caption goes in grid column 2 and
    // the control starts at grid column 3, running over span columns from there.
    grid->addWidget(label, row, column * 2);
    grid->addWidget(control, row, column * 2 + 1, 1, span);
}

int SessionFormParts::alert(QWidget *window, const QString &text, const QStringList &buttons,
                            const QString &informative, const QString &title, PollixAlert::Default byDefault)
{
    const auto tr = [](const char *s) { return QCoreApplication::translate("SessionFormParts", s); };
    // An empty title or an empty button list falls back to the defaults. Subtracting
    // AlertFirstButtonReturn offsets the returned code so that the first button gives 0.
    return PollixAlert::show(window, title.isEmpty() ? tr("Pollix") : title, text,
                             buttons.isEmpty() ? QStringList{tr("OK")} : buttons, informative, byDefault)
           - PollixAlert::AlertFirstButtonReturn;
}

void SessionFormParts::sayWhereSaved(QWidget *window, const QString &path)
{
    const auto tr = [](const char *s) { return QCoreApplication::translate("SessionFormParts", s); };
    // The empty button list makes this a single OK alert, and the saved path is shown as its
    // informative text.
    alert(window, tr("Saved successfully."), {}, whereSaved(path));
}

QString SessionFormParts::whereSaved(const QString &path)
{
    // toNativeSeparators shows the path with the platform's separators, such as backslashes on
    // Windows.
    return QCoreApplication::translate("SessionFormParts", "The session is saved as %1").arg(QDir::toNativeSeparators(path));
}

QDate SessionFormParts::today()
{
    return GlobalFunctions::currentDateTime().date();
}

QList<StudentEntity> SessionFormParts::studentsOfClass(const QString &name, QString *unreadable)
{
    // This is cleared first so that a name which is no class, where no file is read, leaves ""
    // behind. unreadable must not be null, because it is written to without a check.
    unreadable->clear();
    const int no = TovClassXmlDatabase::sharedClassUI()->classNoByName(name);
    // A negative class number means no class has that name, and an empty list comes back without
    // reading the store.
    return no < 0 ? QList<StudentEntity>() : RosterRecords::classStudents(no, unreadable);
}

MyComboBox *SessionFormParts::comboBox(QWidget *parent, const char *name)
{
    auto *box = new MyComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box is wide enough for at least 10 characters, whatever its items are.
    box->setMinimumContentsLength(10);
    return box;
}

QLineEdit *SessionFormParts::lineEdit(QWidget *parent, const char *name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    return field;
}

QPushButton *SessionFormParts::button(QWidget *parent, const char *name, const QString &title)
{
    auto *b = new QPushButton(title, parent);
    b->setObjectName(QLatin1String(name));
    // With autoDefault off, pressing Enter in a field of a dialog does not press this button.
    b->setAutoDefault(false);
    return b;
}

QDateEdit *SessionFormParts::datePicker(QWidget *parent, const char *name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

QTableWidget *SessionFormParts::entryTable(QWidget *parent, const char *name, const QStringList &headers)
{
    QTableWidget *t = table(parent, name, headers);
    // The first two columns get 110 and 200 pixels, and the last one stretches over what is left.
    t->setColumnWidth(0, 110);
    t->setColumnWidth(1, 200);
    // Any cell starts editing when it is typed into or clicked. Cells made by fixedItem stay
    // read-only because their editable flag is off.
    t->setEditTriggers(QAbstractItemView::AllEditTriggers);
    return t;
}

QTableWidgetItem *SessionFormParts::fixedItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Only the editable flag is removed, so the cell can still be selected and stays enabled.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

void SessionFormParts::fillBox(MyComboBox *box, const QStringList &items)
{
    // While the blocker lives, clear, addItems and setCurrentIndex emit no signals, so a refill is
    // not taken for the teacher's choice. An empty list leaves index -1, with nothing chosen.
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(items.isEmpty() ? -1 : 0);
    box->setFit();
}
