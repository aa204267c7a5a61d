/*
 * Maps question records to and from the fixed-name text shapes of a slide through PPTEditor, and
 * keeps the exam ID in slide 0's "ID" shape. Both readers share readCommon and differ in the
 * activity list, in how "standard" and "mode" are taken and in how answers are read; writeQuestion
 * writes the texts and then sets which option shapes are shown. For the exam ID, drawExamId
 * records the deck's state and applies the rule, and takeBackExamId restores that state and
 * returns the number when a save does not happen.
 */
#include "QuestionSlideFormat.h"

#include "core/store/XMLControl.h"
#include "platform/base/Log.h"
#include "platform/office/PPTEditor.h"
#include "platform/office/PptxPresentation.h"

#include <climits>

namespace {

const QString kTitle = QStringLiteral("Qu_Title");
const QString kStandard = QStringLiteral("standard");
const QString kAnswer = QStringLiteral("answer");
const QString kMark = QStringLiteral("mark");
const QString kTime = QStringLiteral("time");
const QString kDeduceMark = QStringLiteral("deducemark");
const QString kRushTime = QStringLiteral("rushtime");
const QString kMode = QStringLiteral("mode");
const QString kActivityMode = QStringLiteral("activity_mode");
const QString kLevel = QStringLiteral("level");
const QString kId = QStringLiteral("ID");
const QString kStandardSeparator = QStringLiteral("_&#");
const QString kNoCorrect = QStringLiteral("nocorrect");

// Type codes index typeTexts; kEditorVote is the Vote index in the editor's activity list, not in
// the run's.
constexpr int kSingle = 0, kMultiple = 1, kCloze = 2, kShort = 3, kTeachingPlan = 4, kTrueFalse = 5;
constexpr int kEditorVote = 3;

const QStringList &typeTexts()
{
    static const QStringList texts{QStringLiteral("Single Answer"), QStringLiteral("Multiple Answer"),
                                   QStringLiteral("Cloze Test"),    QStringLiteral("Short Answer"),
                                   QStringLiteral("Teaching Plan"), QStringLiteral("True or False")};
    return texts;
}

// The run knows five activity texts; the editor writes four of them and reads only those.
const QStringList &runActivityTexts()
{
    // Here Survey is index 3 and Vote 4; the editor list below leaves out Survey, so its index 3
    // is Vote and the two indexes differ from there on.
    static const QStringList texts{QStringLiteral("Testing ---> Normal Quiz"), QStringLiteral("Gaming ---> Rush Quiz"),
                                   QStringLiteral("Gaming ---> Elimination"), QStringLiteral("Ad-hoc ---> Survey"),
                                   QStringLiteral("Ad-hoc ---> Vote")};
    return texts;
}

const QStringList &editorActivityTexts()
{
    static const QStringList texts{runActivityTexts().at(0), runActivityTexts().at(1), runActivityTexts().at(2),
                                   runActivityTexts().at(4)};
    return texts;
}

const QStringList &levelTexts()
{
    static const QStringList texts{QStringLiteral("Other"), QStringLiteral("Easy"), QStringLiteral("Normal"),
                                   QStringLiteral("Hard")};
    return texts;
}

QString optionName(int k)
{
    return QStringLiteral("Option") + QChar(u'A' + k);
}

// Substring match in list order, so the first candidate contained wins; when none is contained the
// caller's default comes back.
int firstContained(const QString &text, const QStringList &candidates, int none)
{
    for (int i = 0; i < candidates.size(); ++i)
        if (text.contains(candidates.at(i)))
            return i;
    return none;
}

// What both readers take alike: texts, numbers, activity, level and the visible option count.
QuizQuestionsElement readCommon(PPTEditor &ppt, int slide, const QStringList &activities)
{
    QuizQuestionsElement q;
    auto text = [&](const QString &name) { return ppt.readTextBoxByName(name, slide); };
    q.setStrTitle(text(kTitle));
    for (int k = 0; k < 10; ++k)
        q.setStrOption(k, text(optionName(k)));
    q.setStrAnswer(text(kAnswer));
    q.setNPoint(QuestionSlideFormat::integerValue(text(kMark)));
    q.setNQuizTime(QuestionSlideFormat::integerValue(text(kTime)));
    q.setNRushPoint(QuestionSlideFormat::integerValue(text(kDeduceMark)));
    q.setNRushTime(QuestionSlideFormat::integerValue(text(kRushTime)));
    // Activity and level fall back to 0 (Normal Quiz, Other) when no known text is contained; the
    // option count is the slide's visible option shapes, not the number of texts read.
    q.setNActionMode(firstContained(text(kActivityMode), activities, 0));
    q.setNOptionNum(ppt.getOptionCountbySlidePos(slide));
    q.setNDiffcult(firstContained(text(kLevel), levelTexts(), 0));
    return q;
}

} // namespace

QString QuestionSlideFormat::questionTypeText(int type)
{
    return typeTexts().value(type);
}

QString QuestionSlideFormat::activityText(int editorIndex)
{
    return editorActivityTexts().value(editorIndex);
}

QString QuestionSlideFormat::levelText(int level)
{
    return levelTexts().value(level);
}

int QuestionSlideFormat::integerValue(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    // Only one sign is taken: "--5" gives 0 and "+7" gives 7.
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        value = qMin<qint64>(value * 10 + (text.at(i).unicode() - '0'), qint64(INT_MAX) + 1);
    if (negative)
        return int(qMax<qint64>(-value, INT_MIN));
    return int(qMin<qint64>(value, INT_MAX));
}

QuizQuestionsElement QuestionSlideFormat::readForRun(PPTEditor &ppt, int slide)
{
    QuizQuestionsElement q = readCommon(ppt, slide, runActivityTexts());
    const QString standard = ppt.readTextBoxByName(kStandard, slide);
    q.setStrStandard(standard);
    q.setStrStandardTitle(standard);
    const QString mode = ppt.readTextBoxByName(kMode, slide);
    // An empty mode is a teaching plan; otherwise every type text is tried and the last one
    // contained wins, and with none contained the record's own default type stays.
    if (mode.isEmpty()) {
        q.setNQuestionType(kTeachingPlan);
    } else {
        for (int i = 0; i < typeTexts().size(); ++i)
            if (mode.contains(typeTexts().at(i)))
                q.setNQuestionType(i);
    }
    return q;
}

QList<QuizQuestionsElement> QuestionSlideFormat::copyQuesInfoSlideToArray(PPTEditor &ppt, const std::function<void(int, int)> &progress)
{
    QList<QuizQuestionsElement> out;
    for (int i = 0; i < ppt.getCountOfSlide(); ++i) {
        // progress gets the one-based slide number and the total before that slide is read.
        if (progress)
            progress(i + 1, ppt.getCountOfSlide());
        out << readForRun(ppt, i);
    }
    return out;
}

QuizQuestionsElement QuestionSlideFormat::readForEditor(PPTEditor &ppt, int slide)
{
    QuizQuestionsElement q = readCommon(ppt, slide, editorActivityTexts());
    const QStringList standard = ppt.readTextBoxByName(kStandard, slide).split(kStandardSeparator);
    // A standard without the separator (fewer than two parts) leaves both fields empty; parts
    // after the second are dropped.
    q.setStrStandard(standard.size() >= 2 ? standard.at(0) : QString());
    q.setStrStandardTitle(standard.size() >= 2 ? standard.at(1) : QString());
    if (q.strAnswer() == QLatin1String("True"))
        q.setStrAnswer(QStringLiteral("A"));
    else if (q.strAnswer() == QLatin1String("False"))
        q.setStrAnswer(QStringLiteral("B"));
    // The first type text found in this order wins; with none found the type stays single answer.
    static const QList<int> order{kSingle, kMultiple, kTrueFalse, kCloze, kShort, kTeachingPlan};
    const QString mode = ppt.readTextBoxByName(kMode, slide);
    q.setNQuestionType(kSingle);
    for (int type : order)
        if (mode.contains(typeTexts().at(type))) {
            q.setNQuestionType(type);
            break;
        }
    return q;
}

bool QuestionSlideFormat::holdsQuestion(PPTEditor &ppt, int slide)
{
    for (int i = 0; i < ppt.getCountOfTextBoxBySlidePos(slide); ++i) {
        const std::optional<PptxPresentation::Shape> shape = ppt.readTextBoxBySliderPos(slide, i);
        // Written and read is the first shape of the name.
        if (shape && shape->name == kTitle)
            return shape->takesText;
    }
    return false;
}

bool QuestionSlideFormat::writeQuestion(PPTEditor &ppt, int slide, QuizQuestionsElement &q, int editorActivityIndex,
                                        QString *errorText)
{
    QString missing;
    // The check comes before any write, so a slide without a question is left untouched.
    if (!holdsQuestion(ppt, slide)) {
        if (errorText)
            *errorText = QStringLiteral("Slide %1 holds no question.").arg(slide + 1);
        return false;
    }
    // The options are the slide's own option shapes: a letter without one is not offered.
    auto writeOption = [&](int k, const QString &text) { ppt.writeTextBoxByName(optionName(k), slide, text); };
    // A box that cannot be written is added hidden and read back; if adding fails or the text does
    // not come back, its name is kept for the error and writing goes on, so the last failing name
    // is the one reported.
    auto write = [&](const QString &name, const QString &text) {
        if (ppt.writeTextBoxByName(name, slide, text))
            return;
        if (!ppt.addTextBox(slide, name, text, true) || ppt.readTextBoxByName(name, slide) != text)
            missing = name;
    };
    write(kTitle, q.strTitle());
    for (int k = 0; k < 10; ++k)
        writeOption(k, q.strOption(k));
    write(kStandard, q.strStandard() + kStandardSeparator + q.strStandardTitle());
    // A teaching plan's answer is written as "nocorrect", which the test below takes as no answer.
    write(kAnswer, q.nQuestionType() == kTeachingPlan ? kNoCorrect : q.strAnswer());
    write(kMark, QString::number(q.nPoint()));
    write(kTime, QString::number(q.nQuizTime()));
    write(kDeduceMark, QString::number(q.nRushPoint()));
    write(kRushTime, QString::number(q.nRushTime()));

    const bool noAnswer = q.strAnswer().isEmpty() || q.strAnswer() == kNoCorrect;
    // The test uses the record's answer, not the text written into the slide; a vote keeps its
    // type and options even without an answer.
    if (noAnswer && editorActivityIndex != kEditorVote) {
        write(kMode, typeTexts().at(kTeachingPlan));
        q.setNQuestionType(kTeachingPlan);
        q.setNOptionNum(0);
    } else {
        write(kMode, typeTexts().value(q.nQuestionType()));
        q.setNOptionNum(ppt.getAllOptionCountbySlidePos(slide));
    }
    write(kActivityMode, activityText(editorActivityIndex));
    write(kLevel, levelText(q.nDiffcult()));

    // The options to show go by type: true or false always 2, cloze and short answer 0, the others
    // the count set above, bounded to the ten option names.
    int wanted = q.nOptionNum();
    if (q.nQuestionType() == kTrueFalse)
        wanted = 2;
    else if (q.nQuestionType() == kCloze || q.nQuestionType() == kShort)
        wanted = 0;
    wanted = qBound(0, wanted, 10);
    const int visible = ppt.getOptionCountbySlidePos(slide);
    // The visible options are the first ones, OptionA onward.
    if (visible > wanted) {
        // Hidden or shown from the far end: with 4 visible and 2 wanted, OptionD then OptionC are
        // hidden; with 1 visible and 3 wanted, OptionC then OptionB are shown.
        for (int k = visible - 1; k >= wanted; --k)
            ppt.setTextBoxVisible(false, optionName(k), slide);
        ppt.setOvalVisible(false, slide);
    } else if (visible < wanted) {
        for (int k = wanted - 1; k >= visible; --k)
            ppt.setTextBoxVisible(true, optionName(k), slide);
        ppt.setOvalVisible(true, slide);
    }
    // True or false always shows the two Oval shapes and puts "True" and "False" into the first
    // two options, over any option text written above.
    if (q.nQuestionType() == kTrueFalse) {
        ppt.setTextBoxVisible(true, QStringLiteral("Oval 3"), slide);
        ppt.setTextBoxVisible(true, QStringLiteral("Oval 5"), slide);
        writeOption(0, QStringLiteral("True"));
        writeOption(1, QStringLiteral("False"));
    }
    // Everything else is still written when a box is missing; only the result and the message tell
    // of it.
    if (missing.isEmpty())
        return true;
    if (errorText)
        *errorText = QStringLiteral("Slide %1 cannot take the box \"%2\".").arg(slide + 1).arg(missing);
    return false;
}

bool QuestionSlideFormat::hidesTypedOptions(PPTEditor &ppt, int slide, const QuizQuestionsElement &q, int editorActivityIndex)
{
    const bool noAnswer = q.strAnswer().isEmpty() || q.strAnswer() == kNoCorrect;
    // Mirrors writeQuestion's teaching-plan condition, narrowed to single and multiple answer
    // questions.
    if (!noAnswer || editorActivityIndex == kEditorVote || (q.nQuestionType() != kSingle && q.nQuestionType() != kMultiple))
        return false;
    // The editor offers as many options as the slide has option shapes, shown or hidden.
    const int offered = qMin(ppt.getAllOptionCountbySlidePos(slide), 10);
    // Any non-empty text among the offered options counts; texts past the slide's option shapes
    // are not offered and are not looked at.
    for (int k = 0; k < offered; ++k)
        if (!q.strOption(k).isEmpty())
            return true;
    return false;
}

std::optional<int> QuestionSlideFormat::applyExamIdRule(PPTEditor &ppt, const std::function<std::optional<int>()> &nextExamId,
                                                        bool *changed, QString *errorText)
{
    // Cleared first so that every failure path reports no change.
    if (changed)
        *changed = false;
    auto fail = [&](const QString &why) -> std::optional<int> {
        if (errorText)
            *errorText = why;
        return std::nullopt;
    };
    if (ppt.getCountOfSlide() < 1)
        return fail(QStringLiteral("The presentation has no slide."));
    const int current = integerValue(ppt.readTextBoxByName(kId, 0));
    // Any nonzero value, negative included, is the deck's ID and is kept as it stands.
    if (current != 0)
        return current;
    const std::optional<int> id = nextExamId ? nextExamId() : std::nullopt;
    if (!id)
        return fail(QStringLiteral("No new exam ID could be recorded."));
    const QString text = QString::number(*id);
    // Writing into the existing box is tried first; the hidden box is added only when that fails.
    if (!ppt.writeTextBoxByName(kId, 0, text) && !ppt.addTextBox(0, kId, text, true))
        return fail(QStringLiteral("The exam ID could not be written into the first slide."));
    if (changed)
        *changed = true;
    return *id;
}

std::optional<int> QuestionSlideFormat::applyExamIdRule(PPTEditor &ppt, bool *changed, QString *errorText)
{
    return applyExamIdRule(ppt, [] { return XMLControl::sharedXMLUI()->getExamID(); }, changed, errorText);
}

QuestionSlideFormat::ExamIdDraw QuestionSlideFormat::drawExamId(PPTEditor &ppt, QString *errorText)
{
    ExamIdDraw draw;
    // The text and the unsaved mark are taken before the rule runs, so that takeBackExamId can
    // restore them.
    draw.before = ppt.readTextBoxByName(kId, 0);
    draw.wasModified = ppt.isModified();
    draw.id = applyExamIdRule(ppt, &draw.drawn, errorText);
    return draw;
}

void QuestionSlideFormat::takeBackExamId(PPTEditor &ppt, const ExamIdDraw &draw)
{
    // Nothing is undone unless this draw put a new number into the deck; an ID that was already
    // there is never given back.
    if (!draw.drawn || !draw.id)
        return;
    // A box the rule added stays, empty: it reads as no ID, as the missing box did.
    ppt.writeTextBoxByName(kId, 0, draw.before);
    ppt.setModified(draw.wasModified);
    QString why;
    // A number that cannot be given back is only logged; the deck is already restored by then.
    if (!XMLControl::sharedXMLUI()->giveBackExamID(*draw.id, &why))
        PollixLog(QStringLiteral("exam ID %1 not given back: %2").arg(*draw.id).arg(why));
}
