/*
 * Exercises the question page model: a QuestionSetView owns its boxes (MyTextView) in cellArray,
 * built either by the template factory or by hand through pageWith. Tests drive the page as the
 * editor does, through mouseDown/mouseDragged/mouseUp and keyDown, then read back frames,
 * selection, roles and visibility. They also cover the TemplateData scale tables and template
 * tree, copy and isEqualTo for unsaved-change detection, answer normalisation before saving, and
 * fitToRect scaling. Each test builds its own pages; nothing is shared between tests except the
 * notification centre used by the pen test.
 */
#include "core/authoring/PageEditAppDelegate.h"
#include "core/authoring/QuestionSetView.h"
#include "core/authoring/TemplateData.h"

#include "platform/base/NotificationCenter.h"
#include "support/PollixTest.h"

#include <QTextDocument>

// Fixture whose helpers build a hand-made page and flatten its layout into a list of frames for
// one-line comparison.
class PageModelTest : public PollixTest
{
protected:
    // A page 800 x 600 in select mode with boxes at the given frames.
    static QuestionSetViewPtr pageWith(const QList<QRectF> &frames)
    {
        // The view frame is two points smaller than the 800 x 600 area in each dimension, the same
        // frame fitToRect gives for an 800 x 600 rect in the fitting test.
        auto page = std::make_shared<QuestionSetView>(QRectF(0, 0, 798, 598));
        for (const QRectF &f : frames) {
            // Boxes are appended in the given order, so tests can refer to them by cellArray
            // index.
            page->addNilView(f);
        }
        // Leaves any drawing tool, so presses select and move boxes instead of drawing.
        page->setCursor();
        return page;
    }
    static QList<QRectF> frames(const QuestionSetView &page)
    {
        // Frames are collected in cellArray order, so a whole layout compares with a single QList
        // equality.
        QList<QRectF> out;
        for (const auto &b : page.cellArray())
            out.append(b->frame());
        return out;
    }
};

TEST_F(PageModelTest, TemplateLayoutsFollowTheOptionCount)
{
    // Page area 800 x 600: question box at (80, 430, 640, 140); option width 325;
    // columns at x 50 and 415; first row at y 430 - 50 - h.
    struct Case { int n; int h; };
    // Option height shrinks with the count: 2 to 6 options use 80, 7 and 8 use 60, 9 and 10 use
    // 40.
    for (const Case c : {Case{2, 80}, Case{6, 80}, Case{7, 60}, Case{8, 60}, Case{9, 40}, Case{10, 40}}) {
        auto page = QuestionSetView::createTemplate(c.n, QSizeF(800, 600));
        const auto &boxes = page->cellArray();
        // One question box plus a title and an option per choice, so six options give 13 boxes.
        ASSERT_EQ(boxes.size(), 1 + 2 * c.n) << c.n;
        EXPECT_EQ(boxes[0]->toolTipNo(), 1);
        EXPECT_EQ(boxes[0]->frame(), QRectF(80, 430, 640, 140));
        const int y0 = 430 - 50 - c.h;
        for (int i = 0; i < c.n; ++i) {
            // After the question box, titles sit at odd indexes and each title's option at the
            // following even index.
            const MyTextView &title = *boxes[1 + 2 * i];
            const MyTextView &option = *boxes[2 + 2 * i];
            // Even option indexes go in the left column, odd ones in the right.
            const int x = i % 2 ? 415 : 50;
            // Rows step down by the option height plus a 30-point gap; six options, option F (i
            // 5): y0 = 430 - 50 - 80 = 300, row 2, so y = 300 - 2 * 110 = 80.
            const int y = y0 - (i / 2) * (c.h + 30);
            EXPECT_EQ(option.toolTipNo(), 2 + i);
            EXPECT_EQ(option.frame(), QRectF(x, y, 325, c.h)) << c.n << " option " << i;
            EXPECT_EQ(title.toolTipNo(), 12 + i);
            // The 38 x 35 title sits 40 points left of its option and is centred with integer
            // division: h 40 gives an offset of (40 - 35) / 2 = 2.
            EXPECT_EQ(title.frame(), QRectF(x - 40, y + (c.h - 35) / 2, 38, 35));
            EXPECT_EQ(title.textview()->string(), QString(QChar(u'A' + i)));
            EXPECT_FALSE(title.bHaveFrame());
            EXPECT_TRUE(option.bHaveFrame());
            EXPECT_EQ(option.nCursorType(), 1);
        }
        EXPECT_EQ(page->getOptionNum(), c.n);
    }
    // Six options: the last one (F) in the right column, third row.
    auto six = QuestionSetView::createTemplate(6, QSizeF(800, 600));
    // Option F is the last option of the six; its frame comes from the row arithmetic in the loop
    // above.
    EXPECT_EQ(six->getOptionF()->frame(), QRectF(415, 80, 325, 80));
    auto ten = QuestionSetView::createTemplate(10, QSizeF(800, 600));
    // Option J is i 9, row 4: y0 = 430 - 50 - 40 = 340, so y = 340 - 4 * 70 = 60; its title sits
    // at x 415 - 40 = 375, y 60 + 2.
    EXPECT_EQ(ten->getOptionJ()->frame(), QRectF(415, 60, 325, 40));
    EXPECT_EQ(ten->getTitleJ()->frame(), QRectF(375, 62, 38, 35));
    ten->setOptionJ(QStringLiteral("Very true of me"));
    EXPECT_EQ(ten->getOptionJ()->textview()->string(), "Very true of me");
}

TEST_F(PageModelTest, TrueOrFalseTemplateAndOptionBoxesPerQuestionType)
{
    // Zero options builds the true-or-false page: question box, options A and B, and their two
    // titles.
    auto page = QuestionSetView::createTemplate(0, QSizeF(800, 600));
    ASSERT_EQ(page->cellArray().size(), 5);
    EXPECT_TRUE(page->getOptionA() && page->getOptionB() && page->getTitleA() && page->getTitleB());
    EXPECT_FALSE(page->getOptionC());
    // Looks a box up by its role: 2 and 3 are options A and B, 12 and 13 their letter titles, 1
    // the question box.
    auto shown = [&](int role) { return !page->boxWithRole(role)->isHidden(); };
    EXPECT_TRUE(shown(2) && shown(3) && shown(12) && shown(13));

    page->setNQuestionType(5);
    // For every hide model, a true-or-false page keeps its option boxes and question box visible
    // and hides only the letter titles.
    for (int model : {0, 1, 2}) {
        page->setOptionHide(model);
        EXPECT_TRUE(shown(2) && shown(3)) << model;
        EXPECT_FALSE(shown(12) || shown(13)) << "true or false shows no letter titles";
        EXPECT_TRUE(shown(1));
    }
    auto four = QuestionSetView::createTemplate(4, QSizeF(800, 600));
    four->setNQuestionType(1);
    four->setOptionHide(1); // Arvel shows options only for single answer
    EXPECT_TRUE(four->getOptionA()->isHidden());
    four->setOptionHide(2);
    EXPECT_FALSE(four->getOptionD()->isHidden());
    // With question type 3, model 2 hides both options and titles but leaves the question box
    // visible.
    four->setNQuestionType(3);
    four->setOptionHide(2);
    EXPECT_TRUE(four->getOptionA()->isHidden() && four->getTitleA()->isHidden());
    EXPECT_FALSE(four->getQuestionTitle()->isHidden());
    EXPECT_TRUE(four->getOptionHide(2));
}

TEST_F(PageModelTest, RatingScalesAndTemplateTree)
{
    // Index 0 is the true-or-false content; other non-scale indexes and out-of-range ones,
    // negative or past 50, give an empty list.
    EXPECT_EQ(TemplateData::getOptionContentByindex(0), QStringList({"True", "False"}));
    for (int index : {1, 5, 13, 51, -1})
        EXPECT_TRUE(TemplateData::getOptionContentByindex(index).isEmpty()) << index;
    EXPECT_EQ(TemplateData::getOptionContentByindex(14).size(), 5);
    // The match is exact, so the trailing space in this choice is part of the stored text.
    EXPECT_EQ(TemplateData::getOptionContentByindex(15)[3], "Almost every time ");
    EXPECT_EQ(TemplateData::getOptionContentByindex(16).size(), 4);
    EXPECT_EQ(TemplateData::getOptionContentByindex(22), QStringList({"Very negative", "Neutral", "Very positive"}));
    EXPECT_EQ(TemplateData::getOptionContentByindex(25).size(), 5);
    EXPECT_EQ(TemplateData::getOptionContentByindex(26).size(), 7);
    EXPECT_EQ(TemplateData::getOptionContentByindex(50).last(), "Very true of me");
    // 37 scales, the same count as indexes 14 through 50, the range the lookups above find filled.
    ASSERT_EQ(TemplateData::ratingScales().size(), 37);
    for (const auto &scale : TemplateData::ratingScales()) {
        const int n = int(scale.choices.size());
        EXPECT_TRUE(n >= 3 && n <= 7) << scale.name;
        // The arvel flag is set exactly for scales with fewer than seven choices.
        EXPECT_EQ(scale.arvel, n != 7) << scale.name << ": the seven-choice scales are the ones Arvel lacks";
    }

    // Lists the names of a node's direct children in order.
    auto names = [](const TemplateData::Node &node) {
        QStringList out;
        for (const auto &c : node.children)
            out.append(c.data.name());
        return out;
    };
    // The arguments to templateTree are taken as given; with (3, 2) the tree has all four groups.
    const auto full = TemplateData::templateTree(3, 2);
    EXPECT_EQ(names(full), QStringList({"True or False", "Cloze and Short Answer", "Selection", "Likert"}));
    EXPECT_EQ(full.children[2].children.size(), 9);
    EXPECT_EQ(full.children[2].children.last().data.index(), 10);
    EXPECT_EQ(full.children[3].children.size(), 37);
    // Group nodes carry index -1 and are not leaves; only their children name templates.
    EXPECT_EQ(full.children[2].data.index(), -1);
    EXPECT_FALSE(full.children[2].data.isLeaf());

    // With (2, 1) the cloze group is gone, Selection stops at six options and Likert keeps 27 of
    // the 37 scales.
    const auto arvel = TemplateData::templateTree(2, 1);
    EXPECT_EQ(names(arvel), QStringList({"True or False", "Selection", "Likert"}));
    EXPECT_EQ(names(arvel.children[1]).last(), "6 Options");
    EXPECT_EQ(arvel.children[2].children.size(), 27);
    const auto slides = TemplateData::templateTree(0, 1);
    EXPECT_EQ(slides.children[1].children.last().data.index(), 9);
    // The expected name is matched exactly, spelling included.
    EXPECT_EQ(slides.children[1].children.first().data.name(), "2 Selections 2 Coulumns");
    // With (7, 2) the Selection group is present but has no templates.
    EXPECT_TRUE(TemplateData::templateTree(7, 2).children[2].children.isEmpty());
}

TEST_F(PageModelTest, DrawingBoxesRubberBandAndMoving)
{
    auto page = pageWith({});
    // In text-frame mode a press and drag draws a new box instead of selecting.
    page->setTextFrame();
    page->mouseDown(QPointF(100, 100));
    page->mouseDragged(QPointF(104, 110));
    page->mouseUp();
    // A band 4 wide and 10 tall is dropped; no box is created.
    EXPECT_TRUE(page->cellArray().isEmpty()) << "4 wide is too small";
    page->mouseDown(QPointF(100, 100));
    page->mouseDragged(QPointF(95, 95));
    page->mouseUp();
    ASSERT_EQ(page->cellArray().size(), 1);
    // Dragging up and to the left still yields a positive rectangle starting at the pointer's end,
    // and a 5 x 5 box is kept.
    EXPECT_EQ(page->cellArray()[0]->frame(), QRectF(95, 95, 5, 5));

    auto sel = pageWith({QRectF(10, 10, 50, 50), QRectF(100, 10, 50, 50), QRectF(300, 300, 20, 20)});
    sel->mouseDown(QPointF(5, 5));
    sel->mouseDragged(QPointF(160, 60)); // wholly holds the first two, touches none else
    sel->mouseUp();
    // Band selection gives the indexes in ascending order and makes the last one the anchor.
    EXPECT_EQ(sel->selectedIndexs(), QList<int>({0, 1}));
    EXPECT_EQ(sel->selIndex(), 1);
    sel->mouseDown(QPointF(250, 250));
    // A plain press and release on empty space clears the selection.
    sel->mouseUp();
    EXPECT_TRUE(sel->selectedIndexs().isEmpty());
    sel->mouseDown(QPointF(0, 0));
    sel->mouseDragged(QPointF(155, 59)); // only touches the first box's edge at 60
    sel->mouseUp();
    EXPECT_TRUE(sel->selectedIndexs().isEmpty()) << "a box only touched is not selected";

    // Select two with the command key, then drag one: both move by the whole-point offset.
    sel->mouseDown(QPointF(30, 30), 1, true);
    sel->mouseUp();
    sel->mouseDown(QPointF(310, 310), 1, true);
    sel->mouseUp();
    EXPECT_EQ(sel->selIndex(), 2);
    // A plain press on a box that is already selected keeps the whole selection, so the drag moves
    // both selected boxes.
    sel->mouseDown(QPointF(30, 30));
    sel->mouseDragged(QPointF(40.7, 25.2));
    sel->mouseUp();
    // The drag offset (10.7, -4.8) truncates to (10, -4): box 0 goes from (10, 10) to (20, 6), box
    // 2 from (300, 300) to (310, 296), and unselected box 1 stays.
    EXPECT_EQ(frames(*sel), QList<QRectF>({QRectF(20, 6, 50, 50), QRectF(100, 10, 50, 50), QRectF(310, 296, 20, 20)}));
    // Command press on the anchor removes it; the last remaining selected box becomes the anchor.
    sel->mouseDown(QPointF(30, 30), 1, true);
    sel->mouseUp();
    EXPECT_EQ(sel->selectedIndexs(), QList<int>({2}));
    EXPECT_EQ(sel->selIndex(), 2);
}

TEST_F(PageModelTest, BoxHandlesResizeAndFlipAndBorderPressIsABodyPress)
{
    // The y axis grows upwards here: the left-top handle is centred on the resize frame's top edge
    // at y 104 + 52 = 156.
    auto page = pageWith({QRectF(100, 100, 100, 60)});
    MyTextView *box = page->cellArray()[0].get();
    // Resize frame (104, 104, 92, 52); handle 0 (left top) centred at (104, 156).
    EXPECT_EQ(box->getLeftTopRect(), QRectF(100, 152, 8, 8));
    // Each handle is an 8 x 8 square centred on its corner; the right-bottom one is centred at
    // (196, 104).
    EXPECT_EQ(box->getRightBottomRect(), QRectF(192, 100, 8, 8));
    page->mouseDown(QPointF(103, 157));
    EXPECT_EQ(box->dragType(), 0);
    // A corner press pegs the opposite corner, here the box's right-bottom (200, 100).
    EXPECT_EQ(box->ptPeg(), QPointF(200, 100));
    // The moved corner is the press point plus the truncated offset: (103 + 157, 157 - 117) =
    // (260, 40), which lies past the peg.
    page->mouseDragged(QPointF(260.6, 39.6)); // past the opposite corner; offsets truncate
    page->mouseUp();
    // The frame is rebuilt from the peg (200, 100) and the corner (260, 40), so the box flips to
    // 60 x 60 at (200, 40).
    EXPECT_EQ(box->frame(), QRectF(200, 40, 60, 60));
    // The text view is inset 4 points on each side: 60 - 8 = 52.
    EXPECT_EQ(box->textview()->frame(), QRectF(box->bounds().x() + 4, box->bounds().y() + 4, 52, 52));
    // Once the drag ends the box reports drag type 8, the same value a body press gives below.
    EXPECT_EQ(box->dragType(), 8);

    // The border strip on the box's left edge, away from the handles: a body press that selects.
    page->mouseDown(QPointF(201, 50));
    EXPECT_EQ(box->dragType(), 8);
    EXPECT_EQ(page->selectedIndexs(), QList<int>({0}));
    page->mouseUp();
    // Middle handles keep the other dimension.
    page->mouseDown(QPointF(230, 98)); // centre top handle, outside the text rectangle
    EXPECT_EQ(box->dragType(), 1);
    // The top edge follows the pointer: 98 + 22 = 120, so the height becomes 120 - 40 = 80 while x
    // and width stay.
    page->mouseDragged(QPointF(230, 120));
    page->mouseUp();
    EXPECT_EQ(box->frame(), QRectF(200, 40, 60, 80));
}

TEST_F(PageModelTest, CopyPasteStepsAndDeleteKey)
{
    auto page = pageWith({QRectF(10, 100, 50, 50), QRectF(200, 100, 50, 50)});
    page->cellArray()[0]->setToolTipNo(3);
    page->setSelection({0}, 0);
    // A command c copies the selection; each following "V" key press pastes it once.
    page->keyDown(0, QStringLiteral("c"), true);
    for (int i = 0; i < 3; ++i)
        page->keyDown(0, QStringLiteral("V"));
    ASSERT_EQ(page->cellArray().size(), 5);
    // Each paste of the same clipboard steps a further 10 right and 10 down: first (20, 90), third
    // (40, 70).
    EXPECT_EQ(page->cellArray()[2]->frame(), QRectF(20, 90, 50, 50));
    EXPECT_EQ(page->cellArray()[4]->frame(), QRectF(40, 70, 50, 50));
    // Pasted boxes lose their role: role 0 and the "No Set" tooltip.
    EXPECT_EQ(page->cellArray()[4]->toolTipNo(), 0);
    EXPECT_EQ(page->cellArray()[4]->toolTip(), "No Set");
    page->setSelection({1}, 1);
    page->copySelect();
    page->pasteSelect();
    EXPECT_EQ(page->cellArray().last()->frame(), QRectF(210, 90, 50, 50)) << "a new clipboard restarts at +10";

    page->setSelection({0, 1}, 1);
    page->setInQuiz(true);
    // A backspace during a quiz run removes nothing.
    page->keyDown(Qt::Key_Backspace, QString(QChar(127)));
    EXPECT_EQ(page->cellArray().size(), 6) << "no delete during a run";
    page->setInQuiz(false);
    // With deletion switched off the key is ignored as well.
    page->setBDelete(false);
    page->keyDown(Qt::Key_Backspace, QString(QChar(127)));
    EXPECT_EQ(page->cellArray().size(), 6);
    page->setBDelete(true);
    page->setSelection({0, 1}, 1);
    // With deletion on, both selected boxes go (6 to 4) and the anchor is cleared to -1.
    page->keyDown(Qt::Key_Delete, QString());
    EXPECT_EQ(page->cellArray().size(), 4);
    EXPECT_EQ(page->selIndex(), -1);

    // In free style, deleting a selection holding a capture-role box hides that box and removes
    // nothing; the other selected box stays visible.
    page->setBFreeStyle(true);
    page->cellArray()[0]->setToolTipNo(MyTextView::RoleCapture);
    page->setSelection({0, 1}, 0);
    page->keyDown(Qt::Key_Delete, QString());
    EXPECT_EQ(page->cellArray().size(), 4);
    EXPECT_TRUE(page->cellArray()[0]->isHidden());
    EXPECT_FALSE(page->cellArray()[1]->isHidden());
}

TEST_F(PageModelTest, PlainTextTakesTheFieldsDefaultFontAndKeepsItThroughRuns)
{
    // Plain text set on a fresh box gets the field's default font, Times at 16, on every run.
    MyTextView box(QRectF(0, 0, 100, 50));
    box.textview()->setString(QStringLiteral("one\ntwo"));
    const auto paragraphs = box.textview()->paragraphs();
    ASSERT_EQ(paragraphs.size(), 2);
    EXPECT_EQ(paragraphs[1].runs[0].text, "two");
    EXPECT_EQ(paragraphs[0].runs[0].family, "Times");
    EXPECT_EQ(paragraphs[0].runs[0].size, 16);
    MyTextView other(QRectF(0, 0, 100, 50));
    // Paragraphs from one text view rebuild equal text in another, newline included.
    other.textview()->setParagraphs(paragraphs);
    EXPECT_TRUE(other.textview()->hasEqualText(*box.textview()));
    EXPECT_EQ(other.textview()->string(), "one\ntwo");
    MyTextView empty(QRectF(0, 0, 100, 50));
    // A text view with no text yields no paragraphs at all.
    EXPECT_TRUE(empty.textview()->paragraphs().isEmpty());
}

TEST_F(PageModelTest, AlignmentAndSizeFollowTheAnchor)
{
    auto page = pageWith({QRectF(10, 10, 50, 20), QRectF(100, 200, 80, 40)});
    // Box 1, (100, 200, 80, 40), is the anchor; the other selected boxes align and size to it.
    page->setSelection({0, 1}, 1);
    // Right edges match: x = 180 - 50 = 130.
    page->alignRight();
    EXPECT_EQ(page->cellArray()[0]->frame(), QRectF(130, 10, 50, 20));
    // Top edges match with y growing upwards: y = 240 - 20 = 220.
    page->alignTop();
    EXPECT_EQ(page->cellArray()[0]->frame(), QRectF(130, 220, 50, 20));
    // Only the size changes; box 0 keeps its origin (130, 220).
    page->makeSameSize();
    EXPECT_EQ(page->cellArray()[0]->frame(), QRectF(130, 220, 80, 40));
    EXPECT_EQ(page->cellArray()[1]->frame(), QRectF(100, 200, 80, 40)) << "the anchor stays";
    // With anchor -1 the alignment commands leave every box unchanged.
    page->setSelection({0, 1}, -1);
    page->alignLeft();
    EXPECT_EQ(page->cellArray()[0]->frame(), QRectF(130, 220, 80, 40)) << "nothing without an anchor";
}

TEST_F(PageModelTest, PenStrokesBecomeBorderlessBoxes)
{
    auto page = pageWith({});
    page->setColorSet(Qt::red);
    page->setNPenSize(5);
    // The pen tool creates the pen layer (pds) that collects strokes until the mode changes.
    page->setPen();
    ASSERT_TRUE(page->pds());
    int contentNotes = 0;
    QObject observer;
    // Counts "ChangeQuestionContent" notifications sent while the stroke is drawn.
    NotificationCenter::defaultCenter()->addObserver(&observer, "ChangeQuestionContent",
                                                     [&](const Notification &) { ++contentNotes; });
    page->mouseDown(QPointF(100, 100));
    page->mouseDragged(QPointF(150, 120));
    page->mouseDragged(QPointF(130, 180));
    page->mouseUp();
    EXPECT_EQ(contentNotes, 2);
    ASSERT_EQ(page->pds()->bezierPathObjects().size(), 1);
    auto before = page->copy();
    // isEqualTo counts strokes still on the pen layer, so this page differs from an empty one.
    EXPECT_FALSE(page->isEqualTo(*pageWith({}))) << "strokes on the pen layer are content";

    // Leaving pen mode turns the pen layer into a box and drops the layer.
    page->setCursor();
    EXPECT_FALSE(page->pds());
    ASSERT_EQ(page->cellArray().size(), 1);
    const MyTextView &box = *page->cellArray()[0];
    // The stroke spans x 100 to 150 and y 100 to 180; padded by 15 on every side that is (85, 85,
    // 80, 110).
    EXPECT_EQ(box.frame(), QRectF(85, 85, 80, 110));
    EXPECT_FALSE(box.bHaveFrame());
    ASSERT_EQ(box.bpArray().size(), 1);
    EXPECT_EQ(box.bpArray()[0]->color(), QColor(Qt::red));
    EXPECT_EQ(box.bpArray()[0]->lineWidth(), 5);
    // The strokes belong to the new box; the page's own stroke list stays empty.
    EXPECT_TRUE(page->bpArray().isEmpty());
}

TEST_F(PageModelTest, UnsavedChangeTestSeesStrokesPicturesRolesAndAnswer)
{
    auto page = QuestionSetView::createTemplate(4, QSizeF(800, 600));
    page->setStrAnswer(QStringLiteral("B"));
    auto snapshot = page->copy();
    EXPECT_TRUE(page->isEqualTo(*snapshot));
    EXPECT_EQ(snapshot->strAnswer(), "B");

    // Copies the snapshot, applies one edit and reports whether isEqualTo now sees a difference.
    auto changed = [&](const std::function<void(QuestionSetView &)> &edit) {
        auto p = snapshot->copy();
        edit(*p);
        return !p->isEqualTo(*snapshot);
    };
    EXPECT_TRUE(changed([](QuestionSetView &p) { p.setStrAnswer(QStringLiteral("C")); }));
    EXPECT_TRUE(changed([](QuestionSetView &p) { p.getOptionA()->setToolTipNo(0); }));
    EXPECT_TRUE(changed([](QuestionSetView &p) {
        QImage img(4, 4, QImage::Format_ARGB32);
        img.fill(Qt::green);
        p.getOptionB()->setIg(img);
    }));
    EXPECT_TRUE(changed([](QuestionSetView &p) {
        auto s = std::make_shared<BezierPathObject>();
        QPainterPath path(QPointF(1, 1));
        path.lineTo(5, 5);
        s->setBezierpath(path);
        p.setBpArray({s});
    }));
    EXPECT_TRUE(changed([](QuestionSetView &p) { p.getOptionC()->textview()->setString(QStringLiteral("x")); }));
    EXPECT_TRUE(changed([](QuestionSetView &p) { p.setNQuestionTimeLimit(31); }));
    EXPECT_TRUE(changed([](QuestionSetView &p) { p.getOptionD()->setHidden(true); })) << "an option hidden";
    EXPECT_TRUE(changed([](QuestionSetView &p) { p.getTitleA()->setBHaveFrame(true); })) << "a border drawn";
    EXPECT_FALSE(changed([](QuestionSetView &p) { p.setNOptionNum(3); })) << "not stored, not compared";
}

TEST_F(PageModelTest, AnswerNormalisationForSaveAndSaveAs)
{
    // Builds a small page with only the question type, action mode and answer set.
    auto page = [](int type, int mode, const QString &answer) {
        auto p = std::make_shared<QuestionSetView>(QRectF(0, 0, 10, 10));
        p->setNQuestionType(type);
        p->setNQuestionActionMode(mode);
        p->setStrAnswer(answer);
        return p;
    };
    // Returns the question type and answer after normaliseAnswerForSave.
    auto saved = [&](int type, int mode, const QString &answer, bool saveAs) {
        auto p = page(type, mode, answer);
        p->normaliseAnswerForSave(saveAs);
        return std::make_pair(p->nQuestionType(), p->strAnswer());
    };
    // On a plain save a true-or-false page (type 5) maps A to "True", B to "False" and anything
    // else to "nocorrect".
    EXPECT_EQ(saved(5, 0, "A", false), std::make_pair(5, QString("True")));
    EXPECT_EQ(saved(5, 0, "B", false), std::make_pair(5, QString("False")));
    EXPECT_EQ(saved(5, 0, "C", false), std::make_pair(5, QString("nocorrect")));
    // Save As leaves the true-or-false letter as it is.
    EXPECT_EQ(saved(5, 0, "A", true), std::make_pair(5, QString("A")));
    // A type-0 page with no correct answer is saved as type 4 on both passes.
    EXPECT_EQ(saved(0, 0, "nocorrect", false).first, 4);
    EXPECT_EQ(saved(0, 0, "nocorrect", true).first, 4);
    // One rule for both passes: an answerless vote keeps its type (a rating scale stays a
    // question the next run can start), an answerless rush page becomes a teaching plan.
    for (bool saveAs : {false, true}) {
        EXPECT_EQ(saved(0, 3, "nocorrect", saveAs).first, 4) << saveAs;
        EXPECT_EQ(saved(0, 3, "", saveAs).first, 4) << saveAs;
        EXPECT_EQ(saved(1, 7, "nocorrect", saveAs).first, 1) << saveAs;
        EXPECT_EQ(saved(0, 7, "", saveAs), std::make_pair(0, QString())) << saveAs;
    }
    // A type-4 page's "AB" answer becomes "nocorrect" on both passes.
    EXPECT_EQ(saved(4, 0, "AB", false).second, "nocorrect");
    EXPECT_EQ(saved(4, 0, "AB", true).second, "nocorrect");

    auto read = page(0, 0, "False");
    // Reading maps the stored word back to its letter: "False" becomes "B".
    read->normaliseAnswerAfterReading();
    EXPECT_EQ(read->strAnswer(), "B");
    EXPECT_EQ(page(1, 0, "")->correctAnswer(), "");
    auto single = page(0, 0, "");
    single->setNQuestionCorrectAnswer(2);
    // The correct-answer index is zero-based, so 2 becomes the letter "C".
    EXPECT_EQ(single->correctAnswer(), "C");
}

TEST_F(PageModelTest, FittingScalesBoxesToAnotherCanvasAndLeavesTheSameSizeAlone)
{
    auto page = QuestionSetView::createTemplate(2, QSizeF(800, 600));
    const auto before = frames(*page);
    // Fitting to the same 800 x 600 area leaves the frame and every box unchanged.
    page->fitToRect(QRectF(0, 0, 800, 600));
    EXPECT_EQ(frames(*page), before);
    EXPECT_EQ(page->frame(), QRectF(0, 0, 798, 598));
    // 1598 x 1198 yields a 1596 x 1196 frame, exactly twice the old one, so every box doubles:
    // (80, 430, 640, 140) becomes (160, 860, 1280, 280).
    page->fitToRect(QRectF(0, 0, 1598, 1198));
    EXPECT_EQ(page->frame(), QRectF(0, 0, 1596, 1196));
    EXPECT_EQ(page->getQuestionTitle()->frame(), QRectF(160, 860, 1280, 280));
    // The text view's inset stays 4 points instead of doubling: 1280 - 8 = 1272.
    EXPECT_EQ(page->getQuestionTitle()->textview()->frame().size(), QSizeF(1272, 272));

    // Strokes still on the pen layer become a box and scale with the rest.
    auto pen = QuestionSetView::createTemplate(2, QSizeF(800, 600));
    pen->setPen();
    pen->mouseDown(QPointF(100, 100));
    pen->mouseDragged(QPointF(120, 130));
    pen->mouseUp();
    pen->fitToRect(QRectF(0, 0, 1598, 1198));
    EXPECT_FALSE(pen->pds());
    ASSERT_EQ(pen->cellArray().size(), 6);
    // The stroke (100..120, 100..130) padded by 15 gives (85, 85, 50, 60), doubled to (170, 170,
    // 100, 120); it is the sixth box after the template's five.
    EXPECT_EQ(pen->cellArray().last()->frame(), QRectF(170, 170, 100, 120));
}
