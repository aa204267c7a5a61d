#pragma once

#include "core/engine/EndOfRunSave.h"
#include "core/reports/ReportTable1Element.h"

#include <QDialog>
#include <QList>

#include <functional>

class EditHold;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;
class ReportController;

// The merge dialog ("Merge"): the sessions chosen in the Report window joined into one new
// session under a name the teacher types, by questions (one class, several papers) or by
// classes (one paper, several classes). The sources are deleted on request, and only once the
// new session has been written and read back.
class MergeController : public QDialog
{
    Q_OBJECT
public:
    explicit MergeController(ReportController *parent);

    const QList<ReportTable1Element> &table1Array() const { return m_table1Array; }
    const ReportTable1Element &result() const { return m_result; }
    // The file the merge wrote.
    QString mergedPath() const { return m_mergedPath; }

    // False when nothing was merged (no name, refused, not confirmed, or a failure told).
    bool doSave();
    // With a name typed, asks whether to merge first (Escape and the close box on the question
    // keep the window).
    void doClose();

    // The close box (and Escape), once the question as Close's let the window go.
    void reject() override;

    // Outlets. matrixMegeType holds the two choices.
    QTableWidget *table1 = nullptr, *table2 = nullptr;
    QWidget *matrixMegeType = nullptr;
    QRadioButton *radioByQuestions = nullptr, *radioByClasses = nullptr;
    QCheckBox *box = nullptr;
    QPushButton *btnSave = nullptr, *btnClose = nullptr;

private:
    void buildInterface();
    void awakeFromNib();
    int alert(const QString &text, const QStringList &buttons = {}, const QString &informative = {});
    // asked: the teacher already said Yes to merging, on the question of a way out.
    bool merge(bool asked);
    // Runs a read or write of the merge; where it fails, *refusal words why and the way on.
    static bool heldWork(EndOfRunSave::Refusal *refusal, const std::function<bool(QString *why)> &step);

    ReportController *m_parent = nullptr;
    QList<ReportTable1Element> m_table1Array;
    ReportTable1Element m_result;
    QString m_mergedPath;
    EditHold *m_hold = nullptr;
};
