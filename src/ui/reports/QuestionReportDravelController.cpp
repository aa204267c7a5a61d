/*
 * The same question report as QuestionReportController, but made with the dravel frame and dravel
 * layout; it keeps the "QuestionReport" object name the viewer uses.
 */
#include "QuestionReportDravelController.h"

#include "core/reports/SessionQuestionReport.h"

QuestionReportDravelController::QuestionReportDravelController(const QuizEntity &quiz,
                                                               const QList<SelectStudents> &studentList,
                                                               QWidget *parent)
    : ReportFrame(laidOut(parent,
                          [&](const auto &progress) {
                              return std::make_unique<SessionQuestionReport>(
                                  quiz, studentList, ReportFramePolicy::dravelFrame(), QuestionReportLayout::dravel(),
                                  progress);
                          }),
                  QStringLiteral("QuestionReport"), parent)
{
}

// Relies on report() being the SessionQuestionReport made in the constructor, as the static cast
// does not check.
SessionQuestionReport *QuestionReportDravelController::sessionQuestionReport() const
{
    return static_cast<SessionQuestionReport *>(report());
}
