#include "core/reports/ReportDrawing.h"
#include "core/reports/ReportHeadView.h"
#include "core/reports/ReportPainter.h"
#include "core/reports/ReportQuestionLines.h"
#include "core/reports/ReportStyle.h"
#include "core/reports/ResultByQuestionInGroupModeView.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {
const QFont arial20 = ReportStyle::arial(20);
} // namespace

TEST(ReportLineBreakingTest, ALineEndsOnlyWhereItsLanguageLetsIt)
{
    // Each text at the width of fitted, the most that would fit if a line could end anywhere.
    const struct
    {
        QString text;
        QString fitted;
        QStringList lines;
    } rows[] = {
        {"问题12号", "问题1", {"问题", "12号"}},                      // a number stays whole
        {"共有第10 / 30号", "共有第10 / 3", {"共有第", "10 / 30号"}}, // a fraction too
        {"我们Pollix", "我们Pol", {"我们", "Pollix"}},                // so does a run of Latin letters
        {"我们的，好", "我们的", {"我们", "的，好"}},                 // no line starts with a closing mark
        {"我们（好）", "我们（", {"我们", "（好）"}},                 // none ends with an opening one
        {"我们的学生", "我们的", {"我们的", "学生"}},                 // between two characters where it must
        {"これは、です", "これは", {"これ", "は、で", "す"}},
        // Latin and Arabic end a line after a blank, and never before closing punctuation.
        {"The mitochondria is the powerhouse", "The mitochondria is th", {"The mitochondria is", "the powerhouse"}},
        {"a well-known", "a well-know", {"a", "well-known"}},
        {"one two ) three", "one two ", {"one", "two )", "three"}},
        {"مرحبا بالعالم الجميل", "مرحبا بالعالم الج", {"مرحبا بالعالم", "الجميل"}},
        // Thai ends a line between its words, never before a vowel or tone mark of a letter; Lao,
        // Myanmar and Khmer, where the rules find no word or cut a letter, between letter groups.
        {"ซึ่งพบได้ทั่วไปในประเทศไทย", "ซึ่งพบได้ทั่วไปใ", {"ซึ่งพบได้ทั่วไป", "ในประเทศไทย"}},
        {"เกี่ยวกับการขึ้นไปถึง", "เกี่ยวกับกา", {"เกี่ยวกับ", "การขึ้นไป", "ถึง"}},
        {"เกี่ยวกับ", "เ", {"เกี่", "ย", "ว", "กั", "บ"}},
        {"ສະບາຍດີເລີຍ", "ສະບາຍດີເ", {"ສະບາຍດີ", "ເລີຍ"}},
        {"ສະບາຍດີ", "ສ", {"ສະ", "ບາ", "ຍ", "ດີ"}},
        // A following vowel belongs to the consonant before it (the two of "เกาะ" too), not to
        // another vowel: a run of them breaks between letter groups.
        {"เกาะเกาะ", "เกา", {"เกาะ", "เกาะ"}},
        {"ยาาาาาา", "ยาาา", {"ยาาา", "าาา"}},
        {"ບາາາາ", "ບາາ", {"ບາາ", "າາ"}},
        {"မြန်မာနိုင်ငံ", "မြန", {"မြန်", "မာ", "နိုင်", "ငံ"}},
        {"ខ្ញុំស្រឡាញ់", "ខ្ញុំស", {"ខ្ញុំ", "ស្រ", "ឡាញ់"}},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(getWordWrappedStrings(row.text, textWidthF(row.fitted, arial20), arial20), row.lines)
            << row.text.toStdString();
    }
}

TEST(ReportLineBreakingTest, ATextShortenedWithAnEllipsisIsMeasuredAsDrawn)
{
    // The running width of single characters, each cut to a whole point, loses up to a point a
    // character: a long text cut by it alone ran past its cell, or became "..." alone.
    const QString sentence = QStringLiteral("The mitochondria is the powerhouse of the cell, where respiration "
                                            "releases the energy stored in glucose");
    const QString thrice = sentence + ' ' + sentence + ' ' + sentence;
    const QFont bold18 = ReportStyle::arialBold(18), arial14 = ReportStyle::arial(14);
    ResultByQuestionInGroupModeLayout narrow;
    narrow.maxTitleLines = 2;
    for (double width = 100; width < 720; width += 7) {
        SCOPED_TRACE(width);
        narrow.titleWidth = width;
        // A text a little too wide for its room keeps its start.
        const QString start = thrice.left(qsizetype(width / 5));
        const double room = textWidthF(start, arial20) - 1;
        const struct
        {
            QStringList lines;
            double room;
            QFont font;
        } rows[] = {
            {ResultByQuestionInGroupModeView::titleLines(thrice, narrow), width, bold18},
            {getWordWrappedStrings(thrice, width, arial20, 2), width, arial20},
            {{getStringWithSuspensionPoint(thrice, width, arial14)}, width, arial14},
            {{getStringWithSuspensionPoint(start, room, arial20)}, room, arial20},
            {ReportHeadView::sessionLines(thrice), ReportHeadView::kSessionWidth, arial20},
        };
        for (const auto &row : rows) {
            const QString last = row.lines.last();
            EXPECT_TRUE(last.size() > 3 && last.endsWith("...") && thrice.contains(last.chopped(3)))
                << last.toStdString();
            for (const QString &line : row.lines)
                EXPECT_LE(textWidthF(line, row.font), row.room) << line.toStdString();
        }
    }
}

TEST(ReportLineBreakingTest, AColumnNarrowerThanACharacterKeepsSurrogatePairsWhole)
{
    for (const QString &text : {QStringLiteral("😀😀😀"), QStringLiteral("a😀b"), QStringLiteral("𠀀𠀁 𠀂")}) {
        for (double width : {1.0, 12.0}) {
            SCOPED_TRACE(width);
            for (const QStringList &lines :
                 {getStringsWithin(text, width, arial20), getWordWrappedStrings(text, width, arial20)}) {
                EXPECT_EQ(lines.join(QString()).remove(' '), QString(text).remove(' '));
                for (const QString &line : lines)
                    EXPECT_TRUE(QStringView(line).isValidUtf16()) << text.toStdString();
            }
        }
    }
}

namespace {
// The top and bottom rows of the ink in image, -1 for none.
std::pair<int, int> inkRows(const QImage &image)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 160) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}
} // namespace

TEST(ReportLineBreakingTest, EveryWrappedLineStandsOnItsRowInTheFontsItIsDrawnIn)
{
    // Drawn four times larger, so that a point's difference shows as four pixels.
    constexpr int scale = 4;
    constexpr double row = 30;
    const QString texts[] = {
        "第1 / 3号，测试题目的内容很长很长很长很长很长很长很长很长，结束。第2024年12月31日，共1234567号，。",
        "Which planet is nearest to the sun, and why is it so hot by day yet freezing by night?",
        "金星，第1 / 3号选项 Venus is the brightest planet 很长很长 gqpy，完。",
    };
    for (const QString &text : texts) {
        for (const double width : {120.0, 260.0, 723.0}) {
            for (const QString &line : getWordWrappedStrings(text, width, arial20)) {
                const auto drawn = [&](const std::function<void(QPainter &)> &draw) {
                    QImage image(int(width + 20) * scale, int(row + 20) * scale, QImage::Format_RGB32);
                    image.fill(Qt::white);
                    QPainter painter(&image);
                    painter.scale(scale, scale);
                    draw(painter);
                    painter.end();
                    return inkRows(image);
                };
                // As the reports draw it: its box standing on the row's bottom, 10 above the image's.
                const auto asDrawn = drawn([&](QPainter &painter) {
                    ReportPainter(painter, QRectF(0, 0, width + 20, row + 20), row + 20).drawText(line, 5, 10, arial20);
                });
                // As Qt lays the line out, every font it takes counted, its bottom on the same row.
                const auto laidOut = drawn([&](QPainter &painter) {
                    QTextLayout layout(line, arial20);
                    layout.beginLayout();
                    QTextLine qtLine = layout.createLine();
                    layout.endLayout();
                    qtLine.setPosition(QPointF(0, 0));
                    layout.draw(&painter, QPointF(5, row + 10 - qtLine.descent() - qtLine.ascent()));
                });
                EXPECT_NEAR(asDrawn.first, laidOut.first, 1) << line.toStdString() << " at " << width;
                EXPECT_NEAR(asDrawn.second, laidOut.second, 1) << line.toStdString() << " at " << width;
            }
        }
    }
}

// An option's letter stands on the baseline of its text, whatever fonts the text takes: drawn in
// Arial's depth alone, "A." sat lower than a Thai, Khmer, Chinese or Korean option beside it.
TEST(ReportLineBreakingTest, AnOptionsLetterStandsOnTheBaselineOfItsText)
{
    constexpr int scale = 4;
    const auto letterInk = [&](const std::function<void(ReportPainter &)> &draw) {
        QImage image(400 * scale, 60 * scale, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        ReportPainter page(painter, QRectF(0, 0, 400, 60), 60);
        draw(page);
        painter.end();
        // The letter's own columns, left of the option's text at 23.
        return inkRows(image.copy(0, 0, 22 * scale, image.height()));
    };
    for (const QString &option : {QStringLiteral("ประเทศไทย"), QStringLiteral("ខ្ញុំស្រឡាញ់"), QStringLiteral("金星很亮"),
                                  QStringLiteral("대한민국"), QStringLiteral("Venus")}) {
        const SingleColumnString row = ReportQuestionLines::optionLines({option}, 360, arial20).first();
        const auto drawn = letterInk([&](ReportPainter &page) { ReportQuestionLines::drawOptionLine(page, row, 20, 5, 23, 5, arial20); });
        // As one line laid out: the letter and the text on the same baseline.
        const auto oneLine = letterInk([&](ReportPainter &page) { page.drawText("A." + option, 5, 20, arial20); });
        EXPECT_NEAR(drawn.second, oneLine.second, 1) << option.toStdString();
        EXPECT_NEAR(drawn.first, oneLine.first, 1) << option.toStdString();
    }
}

TEST(ReportLineBreakingTest, AParagraphThatReadsRightToLeftIsSetFromTheRight)
{
    // Each typed line by its first letter, a number before it deciding nothing.
    const QString text = QStringLiteral("12 مرحبا بالعالم الجميل\nPollix مرحبا");
    const double wrap = textWidthF("12 مرحبا بالعالم", arial20);
    QList<bool> rightToLeft;
    for (const WrappedLine &line : getWordWrappedLines(text, wrap, arial20))
        rightToLeft.append(line.rightToLeft);
    EXPECT_EQ(rightToLeft, (QList<bool>{true, true, false}));

    // The short last line of an Arabic question ends where its wrap width does; a Latin one starts at x.
    const auto inkColumns = [](const SingleColumnString &row) {
        QImage image(400, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ReportPainter page(painter, QRectF(0, 0, 400, 40), 40);
        ReportQuestionLines::drawTextLine(page, row, 5, 300, 10, 5, arial20);
        painter.end();
        int left = -1, right = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 160) {
                    left = left < 0 ? x : left;
                    right = x;
                }
        return std::pair{left, right};
    };
    const QList<SingleColumnString> arabic = ReportQuestionLines::textLines(text.left(23), wrap, arial20);
    ASSERT_EQ(arabic.size(), 2);
    EXPECT_NEAR(inkColumns(arabic.last()).second, 300, 3);
    EXPECT_GT(inkColumns(arabic.last()).first, 200);
    EXPECT_NEAR(inkColumns(ReportQuestionLines::textLines("Pollix", 200, arial20).first()).first, 5, 3);
}
