/*
 * Picks and builds the activity object for a run from three inputs: the activity number, the
 * receiver device type and whether the run is a presentation run. className turns those inputs
 * into a class name through one of two per-family tables, and create looks that name up in a table
 * of constructors. Device types 0 and 1 always get small-family Arvel classes, and types 2 to 4
 * get large-family classes. An empty name, or one with no constructor, makes create return null.
 * The caller therefore has to check the result before using it.
 */
#include "QuizModeFactory.h"

#include "core/engine/Arvel_Elimination.h"
#include "core/engine/Arvel_HandRaise.h"
#include "core/engine/Arvel_Multiple.h"
#include "core/engine/Arvel_Normal.h"
#include "core/engine/Arvel_PaperQuiz.h"
#include "core/engine/Arvel_QuickGroup.h"
#include "core/engine/Arvel_RollCall.h"
#include "core/engine/Arvel_Rush.h"
#include "core/engine/Arvel_Survey.h"
#include "core/engine/Arvel_Vote.h"
#include "core/engine/Brevel_Elimination.h"
#include "core/engine/Brevel_Multiple.h"
#include "core/engine/Brevel_Normal.h"
#include "core/engine/Brevel_PaperQuiz.h"
#include "core/engine/Brevel_RollCall.h"
#include "core/engine/Brevel_Rush.h"
#include "core/engine/Brevel_Vote.h"
#include "core/engine/Corvel_Elimination.h"
#include "core/engine/Corvel_HandRaise.h"
#include "core/engine/Corvel_HomeWork.h"
#include "core/engine/Corvel_Multiple.h"
#include "core/engine/Corvel_Normal.h"
#include "core/engine/Corvel_PaperQuiz.h"
#include "core/engine/Corvel_QuickGroup.h"
#include "core/engine/Corvel_RollCall.h"
#include "core/engine/Corvel_Rush.h"
#include "core/engine/Corvel_Survey.h"
#include "core/engine/Corvel_Vote.h"
#include "core/engine/Dravel_Elimination.h"
#include "core/engine/Dravel_HomeWork.h"
#include "core/engine/Dravel_Multiple.h"
#include "core/engine/Dravel_Normal.h"
#include "core/engine/Dravel_PaperQuiz.h"
#include "core/engine/Dravel_RollCall.h"
#include "core/engine/Dravel_Rush.h"
#include "core/engine/Dravel_Survey.h"
#include "core/engine/Dravel_Vote.h"

#include <QHash>

#include <functional>

namespace {
// Activity numbers that share a case share a class (0 and 9, 3 and 10, 4 and 11, 7 and 12). In a
// presentation run, activity 13 and every unlisted activity fall back to Arvel_Normal. Outside
// one, those give an empty name, so create fails: for example, activity 6 gives "Arvel_Normal"
// when presentationRun is true and "" when it is false.
QString smallFamilyClass(int activity, bool presentationRun)
{
    switch (activity) {
    case 0:
    case 9: return QStringLiteral("Arvel_Normal");
    case 1: return QStringLiteral("Arvel_PaperQuiz");
    case 3:
    case 10: return QStringLiteral("Arvel_Rush");
    case 4:
    case 11: return QStringLiteral("Arvel_Elimination");
    case 5: return QStringLiteral("Arvel_Multiple");
    case 7:
    case 12: return QStringLiteral("Arvel_Vote");
    case 8: return QStringLiteral("Arvel_RollCall");
    case 13: return presentationRun ? QStringLiteral("Arvel_Normal") : QStringLiteral("Arvel_QuickGroup");
    case 14: return QStringLiteral("Arvel_HandRaise");
    default: return presentationRun ? QStringLiteral("Arvel_Normal") : QString();
    }
}

// Device type 2 maps to Corvel and 3 to Dravel; anything else, in practice 4 since className only
// passes 2 to 4, maps to Brevel. The prefix then gets the activity's suffix. Some cases depart
// from the device's own prefix. Dravel uses the Corvel vote class in presentation runs, and it
// uses the Corvel roll-call class outside them. Activities 13 and 14 use Arvel classes whatever
// the device is.
QString largeFamilyClass(int activity, int deviceType, bool presentationRun)
{
    const QString model = deviceType == 2 ? QStringLiteral("Corvel") : deviceType == 3 ? QStringLiteral("Dravel") : QStringLiteral("Brevel");
    switch (activity) {
    case 0:
    case 9: return model + QStringLiteral("_Normal");
    case 1: return model + QStringLiteral("_PaperQuiz");
    // Device type 4 has no homework class, so activity 2 on it yields an empty name and create
    // returns null.
    case 2: return deviceType == 4 ? QString() : model + QStringLiteral("_HomeWork");
    case 3:
    case 10: return model + QStringLiteral("_Rush");
    case 4:
    case 11: return model + QStringLiteral("_Elimination");
    case 5: return model + QStringLiteral("_Multiple");
    case 7:
    // Example: create(7, 3, true) gives "Corvel_Vote", while create(7, 3, false) gives
    // "Dravel_Vote".
    case 12: return (deviceType == 3 && presentationRun) ? QStringLiteral("Corvel_Vote") : model + QStringLiteral("_Vote");
    // Example: create(8, 3, false) gives "Corvel_RollCall", while create(8, 3, true) gives
    // "Dravel_RollCall".
    case 8: return (deviceType == 3 && !presentationRun) ? QStringLiteral("Corvel_RollCall") : model + QStringLiteral("_RollCall");
    case 13: return presentationRun ? QString() : QStringLiteral("Arvel_QuickGroup");
    case 14: return QStringLiteral("Arvel_HandRaise");
    default: return QString();
    }
}
} // namespace

// Device types outside 0 to 4, including an unset -1, give an empty name whatever the activity is.
QString QuizModeFactory::className(int activity, int deviceType, bool presentationRun)
{
    if (deviceType == 0 || deviceType == 1)
        return smallFamilyClass(activity, presentationRun);
    if (deviceType >= 2 && deviceType <= 4)
        return largeFamilyClass(activity, deviceType, presentationRun);
    return QString();
}

// Returns a new object the caller owns, or null when no class fits the three inputs.
std::unique_ptr<QuizMode> QuizModeFactory::create(int activity, int deviceType, bool presentationRun)
{
    // Built once, on the first call; C++ runs the initialisation of a function-local static only
    // once, even if calls overlap. Each entry constructs a fresh object per call, so two runs
    // never share an activity object.
    static const QHash<QString, std::function<std::unique_ptr<QuizMode>()>> makers = {
        {QStringLiteral("Arvel_Elimination"), [] { return std::unique_ptr<QuizMode>(new Arvel_Elimination); }},
        {QStringLiteral("Arvel_HandRaise"), [] { return std::unique_ptr<QuizMode>(new Arvel_HandRaise); }},
        {QStringLiteral("Arvel_Multiple"), [] { return std::unique_ptr<QuizMode>(new Arvel_Multiple); }},
        {QStringLiteral("Arvel_Normal"), [] { return std::unique_ptr<QuizMode>(new Arvel_Normal); }},
        {QStringLiteral("Arvel_PaperQuiz"), [] { return std::unique_ptr<QuizMode>(new Arvel_PaperQuiz); }},
        {QStringLiteral("Arvel_QuickGroup"), [] { return std::unique_ptr<QuizMode>(new Arvel_QuickGroup); }},
        {QStringLiteral("Arvel_RollCall"), [] { return std::unique_ptr<QuizMode>(new Arvel_RollCall); }},
        {QStringLiteral("Arvel_Rush"), [] { return std::unique_ptr<QuizMode>(new Arvel_Rush); }},
        {QStringLiteral("Arvel_Survey"), [] { return std::unique_ptr<QuizMode>(new Arvel_Survey); }},
        {QStringLiteral("Arvel_Vote"), [] { return std::unique_ptr<QuizMode>(new Arvel_Vote); }},
        {QStringLiteral("Brevel_Elimination"), [] { return std::unique_ptr<QuizMode>(new Brevel_Elimination); }},
        {QStringLiteral("Brevel_Multiple"), [] { return std::unique_ptr<QuizMode>(new Brevel_Multiple); }},
        {QStringLiteral("Brevel_Normal"), [] { return std::unique_ptr<QuizMode>(new Brevel_Normal); }},
        {QStringLiteral("Brevel_PaperQuiz"), [] { return std::unique_ptr<QuizMode>(new Brevel_PaperQuiz); }},
        {QStringLiteral("Brevel_RollCall"), [] { return std::unique_ptr<QuizMode>(new Brevel_RollCall); }},
        {QStringLiteral("Brevel_Rush"), [] { return std::unique_ptr<QuizMode>(new Brevel_Rush); }},
        {QStringLiteral("Brevel_Vote"), [] { return std::unique_ptr<QuizMode>(new Brevel_Vote); }},
        {QStringLiteral("Corvel_Elimination"), [] { return std::unique_ptr<QuizMode>(new Corvel_Elimination); }},
        {QStringLiteral("Corvel_HandRaise"), [] { return std::unique_ptr<QuizMode>(new Corvel_HandRaise); }},
        {QStringLiteral("Corvel_HomeWork"), [] { return std::unique_ptr<QuizMode>(new Corvel_HomeWork); }},
        {QStringLiteral("Corvel_Multiple"), [] { return std::unique_ptr<QuizMode>(new Corvel_Multiple); }},
        {QStringLiteral("Corvel_Normal"), [] { return std::unique_ptr<QuizMode>(new Corvel_Normal); }},
        {QStringLiteral("Corvel_PaperQuiz"), [] { return std::unique_ptr<QuizMode>(new Corvel_PaperQuiz); }},
        {QStringLiteral("Corvel_QuickGroup"), [] { return std::unique_ptr<QuizMode>(new Corvel_QuickGroup); }},
        {QStringLiteral("Corvel_RollCall"), [] { return std::unique_ptr<QuizMode>(new Corvel_RollCall); }},
        {QStringLiteral("Corvel_Rush"), [] { return std::unique_ptr<QuizMode>(new Corvel_Rush); }},
        {QStringLiteral("Corvel_Survey"), [] { return std::unique_ptr<QuizMode>(new Corvel_Survey); }},
        {QStringLiteral("Corvel_Vote"), [] { return std::unique_ptr<QuizMode>(new Corvel_Vote); }},
        {QStringLiteral("Dravel_Elimination"), [] { return std::unique_ptr<QuizMode>(new Dravel_Elimination); }},
        {QStringLiteral("Dravel_HomeWork"), [] { return std::unique_ptr<QuizMode>(new Dravel_HomeWork); }},
        {QStringLiteral("Dravel_Multiple"), [] { return std::unique_ptr<QuizMode>(new Dravel_Multiple); }},
        {QStringLiteral("Dravel_Normal"), [] { return std::unique_ptr<QuizMode>(new Dravel_Normal); }},
        {QStringLiteral("Dravel_PaperQuiz"), [] { return std::unique_ptr<QuizMode>(new Dravel_PaperQuiz); }},
        {QStringLiteral("Dravel_RollCall"), [] { return std::unique_ptr<QuizMode>(new Dravel_RollCall); }},
        {QStringLiteral("Dravel_Rush"), [] { return std::unique_ptr<QuizMode>(new Dravel_Rush); }},
        {QStringLiteral("Dravel_Survey"), [] { return std::unique_ptr<QuizMode>(new Dravel_Survey); }},
        {QStringLiteral("Dravel_Vote"), [] { return std::unique_ptr<QuizMode>(new Dravel_Vote); }},
    };
    // An empty name matches no key, so every "no class" case from className lands on the null
    // return below.
    const auto it = makers.constFind(className(activity, deviceType, presentationRun));
    if (it == makers.constEnd())
        return nullptr;
    std::unique_ptr<QuizMode> mode = it.value()();
    // The object carries the device type it was chosen for. For example, Corvel_RollCall created
    // for a Dravel run (type 3) reports type 3, not 2.
    mode->setDeviceType(deviceType);
    // A presentation run numbers its questions by their place in the set. Other runs number them
    // by the order in which they were run, as the saved session does.
    mode->setNumbersQuestionsInSet(presentationRun);
    return mode;
}
