/*
 * Checks the dialog that edits a question set's ID, title and memo in its file. Each test writes a
 * fresh three-page set with questionFile, points a TitleSetController at it with setFilePath, and
 * lets awakeFromNib read it into the fields. It then drives the fields and buttons as the teacher
 * would and compares the file's bytes before and after. DialogAnswers queues the answers to the
 * alerts the dialog raises and keeps the texts it was asked, so a test can tell which ways out
 * asked and which wrote.
 */
#include "ui/authoring/TitleSetController.h"

#include "core/authoring/ExamPaperInfo.h"
#include "support/DialogAnswers.h"
#include "support/PollixTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class TitleSetTest : public PollixTest
{
protected:
    QString questionFile(const QString &name, const QString &title)
    {
        // Three pages from templates 2, 3 and 4, each with its own title and standard code, so a
        // write that touched the pages would show in the bytes.
        ExamPaperInfo set;
        QList<QuestionSetViewPtr> pages;
        for (int i = 0; i < 3; ++i) {
            auto p = QuestionSetView::createTemplate(i + 2, QSizeF(800, 600));
            p->getQuestionTitle()->textview()->setString(QStringLiteral("Question %1").arg(i));
            p->setStrStandardCode(QStringLiteral("MATH.%1").arg(i));
            pages << p;
        }
        set.setArrayQuestionsInfo(pages);
        // ID 17 and memo "old memo" are what the dialog must show on opening.
        set.setNExamPaperID(17);
        set.setStrExamPaperTitle(title);
        set.setStrMemo(QStringLiteral("old memo"));
        const QString path = home() + name;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(set.writeToFile(path));
        return path;
    }
    static void typeID(TitleSetController &dialog, const QString &keys)
    {
        // Focus and select-all come first, so the keys typed replace the whole ID rather than add
        // to it.
        dialog.txtID->setFocus();
        dialog.txtID->selectAll();
        QTest::keyClicks(dialog.txtID, keys);
    }
    DialogAnswers answers;
};

} // namespace

TEST_F(TitleSetTest, OkWritesIdTitleAndMemoAndLeavesThePagesAsTheyWere)
{
    const QString path = questionFile(QStringLiteral("Unit1.px"), QStringLiteral("Fractions"));
    TitleSetController dialog;
    dialog.setFilePath(path);
    dialog.setTeacherName(QStringLiteral("Ms Reed"));
    dialog.setSubjectName(QStringLiteral("Maths"));
    // ASSERT, since every check below reads fields that awakeFromNib fills from the file.
    ASSERT_TRUE(dialog.awakeFromNib());
    dialog.show();
    EXPECT_EQ(dialog.txtID->text(), "17");
    EXPECT_EQ(dialog.txtTestTitle->text(), "Fractions") << "the set's own title";
    EXPECT_EQ(dialog.txtMemo->text(), "old memo");
    EXPECT_EQ(dialog.txtTeacherName->text(), "Ms Reed");
    // The teacher name comes from setTeacherName and is shown read-only.
    EXPECT_TRUE(dialog.txtTeacherName->isReadOnly());

    // Leading zeros are dropped: typing 0042 leaves 42.
    typeID(dialog, QStringLiteral("0042"));
    EXPECT_EQ(dialog.txtID->text(), "42");
    // At four digits the whole ID stays selected, so a fifth key replaces it rather than making a
    // five-digit ID; a letter after a digit is refused.
    typeID(dialog, QStringLiteral("1234"));
    EXPECT_EQ(dialog.txtID->selectedText(), "1234") << "a full ID is selected";
    QTest::keyClicks(dialog.txtID, QStringLiteral("5"));
    EXPECT_EQ(dialog.txtID->text(), "5") << "a fifth digit replaces it";
    typeID(dialog, QStringLiteral("7x"));
    EXPECT_EQ(dialog.txtID->text(), "7") << "letters are refused";
    // Left at 42 for the write checked below.
    typeID(dialog, QStringLiteral("0042"));
    dialog.txtMemo->setText(QStringLiteral("for Tuesday"));

    // What OK must write: the file as read, with the three values changed.
    ExamPaperInfoPtr expected = ExamPaperInfo::unarchiveObjectWithFile(path);
    // The expected bytes are the file as read back through the same archiver, with only ID, title
    // and memo set; the byte compare then shows the pages and every other field came through
    // unchanged.
    expected->setNExamPaperID(42);
    expected->setStrExamPaperTitle(QStringLiteral("Fractions"));
    expected->setStrMemo(QStringLiteral("for Tuesday"));
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(readFile(path), expected->archivedData());
    ExamPaperInfoPtr back = ExamPaperInfo::loadQuestionFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->nExamPaperID(), 42);
    // The third page keeps its standard code MATH.2 after the rewrite.
    EXPECT_EQ(back->arrayQuestionsInfo()[2]->strStandardCode(), "MATH.2");

    // Cancel after editing leaves the file alone.
    const QByteArray written = readFile(path);
    TitleSetController again;
    again.setFilePath(path);
    ASSERT_TRUE(again.awakeFromNib());
    again.txtTestTitle->setText(QStringLiteral("changed"));
    answers.answerAlert(1); // No to saving the changes
    // onCancel asks because the title was edited; after the refusal the bytes stay as the first OK
    // left them.
    again.onCancel();
    EXPECT_EQ(readFile(path), written);
}

// A title or memo typed is never dropped unasked: Escape and the close box ask, Escape on the
// question goes back to the dialog, Yes saves; a dialog left as it opened goes without a question.
TEST_F(TitleSetTest, EveryWayOutOfChangedTextsAsksAndYesSavesThem)
{
    const QString path = questionFile(QStringLiteral("Unit3.px"), QStringLiteral("Fractions"));
    const QByteArray before = readFile(path);
    TitleSetController dialog;
    dialog.setFilePath(path);
    ASSERT_TRUE(dialog.awakeFromNib());
    dialog.show();
    dialog.txtMemo->setFocus();
    QTest::keyClicks(dialog.txtMemo, QStringLiteral(" and Friday"));
    // Each of the next two ways out, Escape in the memo and then the close box, is met with -1;
    // the two equal texts below show each asked once.
    answers.answerAlert(-1);
    QTest::keyClick(dialog.txtMemo, Qt::Key_Escape);
    answers.answerAlert(-1);
    dialog.close();
    EXPECT_EQ(answers.alertTexts(), (QStringList{"Do you want to save the changes?", "Do you want to save the changes?"}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.txtMemo->text(), "old memo and Friday");
    EXPECT_EQ(readFile(path), before);
    // Answer 0 is Yes: the same Escape now saves, hides the dialog and gives result 1.
    answers.answerAlert(0);
    QTest::keyClick(dialog.txtMemo, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
    const ExamPaperInfoPtr back = ExamPaperInfo::loadQuestionFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->strMemo(), "old memo and Friday");

    TitleSetController unchanged;
    unchanged.setFilePath(path);
    ASSERT_TRUE(unchanged.awakeFromNib());
    unchanged.show();
    QTest::keyClick(&unchanged, Qt::Key_Escape);
    EXPECT_FALSE(unchanged.isVisible());
    // Three texts in all: the two turned back, the one answered Yes, and none for the dialog left
    // as it opened.
    EXPECT_EQ(answers.alertTexts().size(), 3) << "asked once for the save, never after it";
}

TEST_F(TitleSetTest, AnUntitledSetIsOfferedItsFileNameAndAnUnreadableFileIsNeverWritten)
{
    // With an empty title the dialog offers the file name, extension and all: "Week 3.sep".
    const QString path = questionFile(QStringLiteral("Week 3.sep"), QString());
    TitleSetController dialog;
    dialog.setFilePath(path);
    ASSERT_TRUE(dialog.awakeFromNib());
    EXPECT_EQ(dialog.txtTestTitle->text(), "Week 3.sep");

    const QByteArray damaged = "bplist00 this is not a question file";
    const QString bad = writeFile(QStringLiteral("bad.px"), damaged);
    TitleSetController refused;
    refused.setFilePath(bad);
    // A file it cannot read makes runModal give 0 after the "Error format!" alert, with OK left
    // disabled.
    EXPECT_EQ(refused.runModal(), 0);
    EXPECT_EQ(answers.alertTexts(), QStringList{"Error format!"});
    EXPECT_FALSE(refused.btnOK->isEnabled());
    // onOK called directly, past the disabled button, still writes nothing.
    refused.onOK();
    EXPECT_EQ(readFile(bad), damaged) << "an empty set is never written over the teacher's file";
}

TEST_F(TitleSetTest, AnEmptyTitleIsRefusedWithItsReasonAndTheDialogKeepsTheEdits)
{
    const QString path = questionFile(QStringLiteral("Unit2.px"), QStringLiteral("Fractions"));
    const QByteArray before = readFile(path);
    TitleSetController dialog;
    dialog.setFilePath(path);
    ASSERT_TRUE(dialog.awakeFromNib());
    dialog.show();
    dialog.txtMemo->setText(QStringLiteral("for Tuesday"));
    dialog.txtTestTitle->setFocus();
    dialog.txtTestTitle->selectAll();
    // Spaces only count as empty, so the title is refused though the field is not blank.
    QTest::keyClicks(dialog.txtTestTitle, QStringLiteral("   "));
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_EQ(answers.alertTexts(), QStringList{"Title should not be empty."});
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    EXPECT_EQ(dialog.txtMemo->text(), "for Tuesday");
    EXPECT_EQ(readFile(path), before) << "nothing is written";

    dialog.txtTestTitle->selectAll();
    QTest::keyClicks(dialog.txtTestTitle, QStringLiteral("Unit 2"));
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    // With a real title the same OK saves the title together with the memo kept from before.
    EXPECT_EQ(dialog.result(), 1);
    const ExamPaperInfoPtr back = ExamPaperInfo::loadQuestionFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->strExamPaperTitle(), "Unit 2");
    EXPECT_EQ(back->strMemo(), "for Tuesday");
}
