#pragma once

#include "SimTeacherSession.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace keypadsim {

// The session a "tsession" line describes: what a teacher recorded on the teacher keypad away
// from the computer, for the keypad to hand in. Every word is NAME=VALUE, each has a default:
//
//   mode=paper|homework|attendance|N   the keypad's mode byte (paper: 1, homework: 2,
//                                      attendance: 9; default paper)
//   exam=N  session=N                  exam and session ids (0 to 65535; default 1)
//   title=TEXT  name=TEXT  class=TEXT  exam title, session name, class name (default "Quiz",
//                                      "Session", "Class"); "_" stands for a space
//   students=N                         how many students (1 to 100; default as many as ids=
//                                      names, else 3)
//   ids=ID,...  names=NAME,...         their student IDs and first names, by position
//                                      (default S001, S002, ... and Student1, Student2, ...)
//   absent=P,...                       positions of the students who were away
//   key=ANSWER,...                     each question's correct answer (default A,B): a letter A
//                                      to H, several letters (a multiple-answer question), True or
//                                      False, "-" for none, or any other text (a short answer)
//   P.Q=TEXT                           student P's answer to question Q; without any, each
//                                      student who was there answered each question rightly
//
// A text the keypad cannot hold (more than 15 bytes; an answer more than 32) is refused, as the
// keypad takes none.
class SimSessionCommand
{
public:
    // The recorded session, or nothing with *why saying which word is wrong.
    static std::optional<SimTeacherSession::Recorded> parse(const QStringList &words, QString *why);
};

} // namespace keypadsim
