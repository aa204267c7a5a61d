/*
 * Builds a report frame whose report is a ClassStudyGuideReport for the given quiz and students.
 * The frame gets it from a factory handed to laidOut, which receives a progress object.
 * classStudyGuideReport casts the frame's report back to that type.
 */
#include "ClassStudyGuideController.h"

#include "core/reports/ClassStudyGuideReport.h"

ClassStudyGuideController::ClassStudyGuideController(const QuizEntity &quiz, const QList<SelectStudents> &studentList,
                                                     QWidget *parent)
    : ReportFrame(laidOut(parent,
                          [&](const auto &progress) {
                              return std::make_unique<ClassStudyGuideReport>(
                                  quiz, studentList, ReportFramePolicy::viewerFrame(), ClassStudyGuideLayout::standard(),
                                  progress);
                          }),
                  QStringLiteral("ClassStudyGuide"), parent)
{
}

// The static_cast relies on the report having been made by the factory in the constructor, which
// only makes ClassStudyGuideReport.
ClassStudyGuideReport *ClassStudyGuideController::classStudyGuideReport() const
{
    return static_cast<ClassStudyGuideReport *>(report());
}
