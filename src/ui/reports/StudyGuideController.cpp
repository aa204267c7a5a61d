/*
 * Opens the study guide report in a ReportFrame. The report is laid out under laidOut's progress
 * wait over parent before the frame takes it.
 */
#include "StudyGuideController.h"

#include "core/reports/StudyGuideReport.h"

StudyGuideController::StudyGuideController(const QuizEntity &quiz, const QList<SelectStudents> &studentList,
                                           QWidget *parent)
    : ReportFrame(laidOut(parent,
                          [&](const auto &progress) {
                              return std::make_unique<StudyGuideReport>(quiz, studentList, ReportFramePolicy::viewerFrame(),
                                                                        StudyGuideLayout::standard(), progress);
                          }),
                  QStringLiteral("StudyGuide"), parent)
{
}

StudyGuideReport *StudyGuideController::studyGuideReport() const
{
    // The frame holds the StudyGuideReport its constructor built, so the static_cast gets that
    // type back.
    return static_cast<StudyGuideReport *>(report());
}
