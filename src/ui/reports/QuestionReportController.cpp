/*
 * Opens a question report for one quiz and the chosen students: ReportFrame is built around a
 * SessionQuestionReport made with the viewer frame and the standard layout, laidOut supplying the
 * progress it is made under.
 */
#include "QuestionReportController.h"

#include "core/reports/SessionQuestionReport.h"

QuestionReportController::QuestionReportController(const QuizEntity &quiz, const QList<SelectStudents> &studentList,
                                                   QWidget *parent)
    : ReportFrame(laidOut(parent,
                          [&](const auto &progress) {
                              return std::make_unique<SessionQuestionReport>(
                                  quiz, studentList, ReportFramePolicy::viewerFrame(), QuestionReportLayout::standard(),
                                  progress);
                          }),
                  QStringLiteral("QuestionReport"), parent)
{
}

// The cast relies on report() being the SessionQuestionReport made in the constructor; it is not
// checked.
SessionQuestionReport *QuestionReportController::sessionQuestionReport() const
{
    return static_cast<SessionQuestionReport *>(report());
}
