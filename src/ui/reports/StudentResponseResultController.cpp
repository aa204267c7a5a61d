/*
 * Opens the student response result report in a ReportFrame. The report is built inside laidOut,
 * under a progress wait over parent, and the finished report is then handed to the frame together
 * with its interface name.
 */
#include "StudentResponseResultController.h"

#include "core/reports/StudentResponseResultReport.h"

StudentResponseResultController::StudentResponseResultController(const QuizEntity &quiz,
                                                                 const QList<SelectStudents> &studentList,
                                                                 QWidget *parent)
    : ReportFrame(laidOut(parent,
                          [&](const auto &progress) {
                              return std::make_unique<StudentResponseResultReport>(
                                  quiz, studentList, ReportFramePolicy::viewerFrame(),
                                  StudentResponseResultLayout::standard(), progress);
                          }),
                  QStringLiteral("StudentResponseResult"), parent)
{
}

StudentResponseResultReport *StudentResponseResultController::studentResponseResultReport() const
{
    // The constructor gives the frame a StudentResponseResultReport, so this downcast recovers
    // that type without a runtime check.
    return static_cast<StudentResponseResultReport *>(report());
}
