/*
 * Checks the question-set file format that ExamPaperInfo reads and writes: a binary keyed-archive
 * plist whose root ExamPaperInfo has numbered values $0 to $4, the pages array among them, and
 * whose pages and boxes carry their own numbered values. HandArchive builds such archives with
 * libplist alone, so reading is checked against the layout and not only against ExamPaperInfo's
 * writer. richPage fills every page field with values that differ from the defaults. The tests
 * cover reading, round trips, shared and self-referencing objects, damaged and foreign input, the
 * format version check, a failed atomic write, and the exact container layout.
 */
#include "core/authoring/ExamPaperInfo.h"

#include "platform/disk/AtomicFile.h"
#include "platform/archive/KeyedArchiver.h"
#include "support/PollixTest.h"

#include <QPainterPath>
#include <QRandomGenerator>

#include <plist/plist.h>

#include <cstdlib>

namespace {

// Builds a keyed archive by hand with libplist, in the order the file format lays values out,
// so that reading is checked against the format rather than against our own writer.
class HandArchive
{
public:
    // Index 0 of $objects is the "$null" string, so a uid of 0 stands for no object, and real
    // objects start at 1.
    HandArchive()
    {
        m_objects = plist_new_array();
        plist_array_append_item(m_objects, plist_new_string("$null"));
    }
    // The archive owns m_objects; bytes() serialises a copy, so it can be called again and the
    // destructor frees the only owned tree.
    ~HandArchive() { plist_free(m_objects); }

    // Appends the node and returns its uid, its index in $objects.
    uint64_t add(plist_t node)
    {
        plist_array_append_item(m_objects, node);
        return plist_array_get_size(m_objects) - 1;
    }
    // Class record: $classname is the first entry of the chain and $classes the whole chain, most
    // specific first.
    uint64_t cls(const QStringList &chain)
    {
        plist_t d = plist_new_dict();
        plist_dict_set_item(d, "$classname", plist_new_string(chain[0].toUtf8().constData()));
        plist_t a = plist_new_array();
        for (const QString &c : chain)
            plist_array_append_item(a, plist_new_string(c.toUtf8().constData()));
        plist_dict_set_item(d, "$classes", a);
        return add(d);
    }
    uint64_t str(const char *s) { return add(plist_new_string(s)); }
    uint64_t num(int64_t v) { return add(plist_new_uint(uint64_t(v))); }
    // An object dictionary whose values are filled later (so that cycles can point at it).
    plist_t object(uint64_t classUid, uint64_t *uid)
    {
        plist_t d = plist_new_dict();
        plist_dict_set_item(d, "$class", plist_new_uid(classUid));
        *uid = add(d);
        return d;
    }
    uint64_t array(const QList<uint64_t> &items)
    {
        // The NSArray class record is made once per archive; 0 means not yet made, which is safe
        // because index 0 always holds "$null".
        if (!m_arrayClass)
            m_arrayClass = cls({"NSArray", "NSObject"});
        uint64_t id = 0;
        plist_t d = object(m_arrayClass, &id);
        plist_t a = plist_new_array();
        for (uint64_t i : items)
            plist_array_append_item(a, plist_new_uid(i));
        plist_dict_set_item(d, "NS.objects", a);
        return id;
    }
    // Stores a reference: the key's value is a uid into $objects.
    static void ref(plist_t dict, const char *key, uint64_t uid) { plist_dict_set_item(dict, key, plist_new_uid(uid)); }
    // Stores the rectangle text inline as a string, not as a reference to another object.
    static void rect(plist_t dict, const char *key, const char *text) { plist_dict_set_item(dict, key, plist_new_string(text)); }

    QByteArray bytes(uint64_t root, const char *archiver = "NSKeyedArchiver")
    {
        // The top-level dictionary names the root through $top and marks the archive with $version
        // and $archiver.
        plist_t top = plist_new_dict();
        plist_dict_set_item(top, "root", plist_new_uid(root));
        plist_t archive = plist_new_dict();
        plist_dict_set_item(archive, "$version", plist_new_uint(100000));
        plist_dict_set_item(archive, "$archiver", plist_new_string(archiver));
        plist_dict_set_item(archive, "$top", top);
        plist_dict_set_item(archive, "$objects", plist_copy(m_objects));
        char *out = nullptr;
        uint32_t len = 0;
        // libplist allocates the output with malloc, hence the free once the bytes are copied into
        // the QByteArray.
        plist_to_bin(archive, &out, &len);
        QByteArray result(out, int(len));
        free(out);
        plist_free(archive);
        return result;
    }

    plist_t m_objects;
    uint64_t m_arrayClass = 0;
};

// Frame and bounds take the same rectangle text; subview and superview are references, and a
// superview of 0 points at "$null".
void viewPart(plist_t d, const char *frame, uint64_t subviews, uint64_t superview)
{
    HandArchive::rect(d, "PXFrame", frame);
    HandArchive::rect(d, "PXBounds", frame);
    // The key is set and removed again, so the dictionary leaves here without PXHidden and each
    // caller adds it.
    HandArchive::ref(d, "PXHidden", 0); // replaced below by the caller when needed
    plist_dict_remove_item(d, "PXHidden");
    HandArchive::ref(d, "PXSubviews", subviews);
    HandArchive::ref(d, "PXSuperview", superview);
}

// One set "Fractions", ID 42, one true-or-false page whose question box says "2/4 = 1/2?", with
// the box's text view pointing back at the box and the box back at the page (cycles).
QByteArray handMadeSet(const char *symbol = "Pollix", bool cycleIntoItself = false)
{
    // The four objects are created first so the page, box and field can reference one another
    // before their values are set.
    HandArchive a;
    const uint64_t rootClass = a.cls({"ExamPaperInfo", "NSObject"});
    uint64_t rootUid = 0, pageUid = 0, boxUid = 0, fieldUid = 0;
    plist_t root = a.object(rootClass, &rootUid);
    plist_t page = a.object(a.cls({"QuestionSetView", "NSView", "NSResponder", "NSObject"}), &pageUid);
    plist_t box = a.object(a.cls({"MyTextView", "NSView", "NSResponder", "NSObject"}), &boxUid);
    plist_t field = a.object(a.cls({"BaseTextView", "NSTextView", "NSText", "NSView", "NSResponder", "NSObject"}), &fieldUid);
    // Objects for 0 and 1 are shared by every key that needs those values.
    const uint64_t zero = a.num(0), one = a.num(1);

    // Root values in order: format version 1, $0 symbol, $1 set ID, $2 title, $3 pages array, $4
    // memo.
    HandArchive::ref(root, "PXFormatVersion", one);
    HandArchive::ref(root, "$0", a.str(symbol));
    HandArchive::ref(root, "$1", a.num(42));
    HandArchive::ref(root, "$2", a.str("Fractions"));
    HandArchive::ref(root, "$3", a.array({pageUid}));
    HandArchive::ref(root, "$4", a.str("week 3"));

    // When cycleIntoItself is set the page is its own superview; otherwise the superview is null.
    viewPart(page, "{{0, 0}, {798, 598}}", a.array({boxUid}), cycleIntoItself ? pageUid : 0);
    HandArchive::ref(page, "PXHidden", zero);
    // Page values: $0 the box list, $1 the viewFrame as rectangle text, $2 the selection, $3 an
    // empty list, then the settings from $4 to $16.
    HandArchive::ref(page, "$0", a.array({boxUid}));
    HandArchive::rect(page, "$1", "{{0, 0}, {0, 0}}");
    HandArchive::ref(page, "$2", a.array({}));
    HandArchive::ref(page, "$3", a.array({}));
    HandArchive::ref(page, "$4", a.num(3));   // Rush Quiz
    HandArchive::ref(page, "$5", a.num(4));   // difficulty
    HandArchive::ref(page, "$6", one);        // correct answer B
    // $7 is the multiple answer, $8 the other answer and $9 the answer; $15 and $16 are the
    // standard code and title.
    HandArchive::ref(page, "$7", a.str("AC"));
    HandArchive::ref(page, "$8", a.str("other"));
    HandArchive::ref(page, "$9", a.str("True"));
    HandArchive::ref(page, "$10", a.num(15)); // points
    HandArchive::ref(page, "$11", a.num(45)); // time
    HandArchive::ref(page, "$12", a.num(5));  // deduction
    HandArchive::ref(page, "$13", a.num(20)); // rush time
    HandArchive::ref(page, "$14", a.num(5));  // true or false
    HandArchive::ref(page, "$15", a.str("MA.3.1"));
    HandArchive::ref(page, "$16", a.str("Fractions as numbers"));

    viewPart(box, "{{80, 428}, {638, 140}}", a.array({fieldUid}), pageUid);
    HandArchive::ref(box, "PXHidden", zero);
    // Box values: $0 text, $1 viewFrame, $2 role, $3 picture, $4 the text view, $5 strokes, $6
    // border flag.
    HandArchive::ref(box, "$0", a.str("2/4 = 1/2?"));
    HandArchive::rect(box, "$1", "{{80, 428}, {638, 140}}");
    HandArchive::ref(box, "$2", one);  // question role
    // A reference to uid 0, the "$null" entry, marks an absent picture.
    HandArchive::ref(box, "$3", 0);    // no picture
    HandArchive::ref(box, "$4", fieldUid);
    HandArchive::ref(box, "$5", 0);    // no strokes
    HandArchive::ref(box, "$6", zero); // no border

    // The text view sits 4 points inside the box: 638 - 8 = 630 and 140 - 8 = 132.
    viewPart(field, "{{4, 4}, {630, 132}}", a.array({}), boxUid);
    HandArchive::ref(field, "PXHidden", zero);
    uint64_t runUid = 0, colorUid = 0, paraUid = 0;
    plist_t color = a.object(a.cls({"NSColor", "NSObject"}), &colorUid);
    // The color is one packed RGBA integer; the reading test checks it comes back as QColor(255,
    // 0, 0, 255).
    HandArchive::ref(color, "PXRGBA", a.num(0xff0000ff));
    plist_t run = a.object(a.cls({"PXTextRun", "NSObject"}), &runUid);
    HandArchive::ref(run, "PXText", a.str("2/4 = 1/2?"));
    HandArchive::ref(run, "PXFont", a.str("Liberation Sans"));
    // The size is a real, not an integer, stored as its own object and referenced.
    plist_dict_set_item(run, "PXSize", plist_new_uid(a.add(plist_new_real(24))));
    HandArchive::ref(run, "PXBold", one);
    HandArchive::ref(run, "PXItalic", zero);
    HandArchive::ref(run, "PXUnderline", zero);
    HandArchive::ref(run, "PXColor", colorUid);
    plist_t para = a.object(a.cls({"PXTextParagraph", "NSObject"}), &paraUid);
    // The paragraph alignment value 2 is checked again after reading.
    HandArchive::ref(para, "PXAlignment", a.num(2));
    HandArchive::ref(para, "PXRuns", a.array({runUid}));
    HandArchive::ref(field, "PXParagraphs", a.array({paraUid}));
    return a.bytes(rootUid);
}

// A four-option page with non-default values everywhere: negative points, non-ASCII option text, a
// semi-transparent picture, a hidden stroked option, a bordered title and strokes on the page
// itself.
QuestionSetViewPtr richPage()
{
    auto page = QuestionSetView::createTemplate(4, QSizeF(800, 600));
    page->getQuestionTitle()->textview()->setString(QStringLiteral("Which is largest?\nPick one."));
    page->setOption(0, QStringLiteral("½"));
    page->setOption(1, QStringLiteral("0.75"));
    // The box's strText is set apart from its text view text; questionText later returns the
    // two-line text view content, not this.
    page->getQuestionTitle()->setStrText(QStringLiteral("Which is largest?"));
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30, 128));
    page->getOption(2)->setIg(picture);
    auto stroke = std::make_shared<BezierPathObject>();
    QPainterPath path(QPointF(1.5, 2));
    path.lineTo(30, 40);
    path.cubicTo(50, 60, 70, 80, 90, 100);
    stroke->setBezierpath(path);
    stroke->setColor(QColor(255, 0, 0, 200));
    stroke->setLineWidth(3);
    page->getOption(3)->setBpArray({stroke});
    page->getOption(3)->setHidden(true);
    page->getTitle(0)->setBHaveFrame(true);
    // The page gets a copy of the stroke, so page and option do not share one stroke object.
    page->setBpArray({stroke->copy()});
    page->setNQuestionActionMode(7);
    page->setNQuestionType(1);
    page->setNQuestionDifficulty(3);
    page->setNQuestionCorrectAnswer(2);
    page->setStrMultipleAnswer(QStringLiteral("BD"));
    page->setStrOtherAnswer(QStringLiteral("x"));
    page->setStrAnswer(QStringLiteral("BD"));
    page->setNQuestionPoint(-5);
    page->setNQuestionTimeLimit(120);
    page->setNQuestionDePoint(7);
    page->setNQuestionRushTimeLimit(9);
    page->setStrStandardCode(QStringLiteral("S-1"));
    page->setStrStandardTitle(QStringLiteral("Ordering"));
    return page;
}

} // namespace

class QuestionFileTest : public PollixTest
{
};

TEST_F(QuestionFileTest, ReadsAHandMadeFileInTheFormatsFieldOrderWithCycles)
{
    QString why;
    // why receives the reason when reading fails, and is printed if the root comes back null.
    auto set = ExamPaperInfo::unarchiveObjectWithData(handMadeSet(), &why);
    ASSERT_TRUE(set) << why.toStdString();
    EXPECT_EQ(set->strSymbol(), "Pollix");
    EXPECT_EQ(set->nExamPaperID(), 42);
    EXPECT_EQ(set->strExamPaperTitle(), "Fractions");
    EXPECT_EQ(set->strMemo(), "week 3");
    ASSERT_EQ(set->arrayQuestionsInfo().size(), 1);
    const QuestionSetView &page = *set->arrayQuestionsInfo()[0];
    EXPECT_EQ(page.nQuestionActionMode(), 3);
    EXPECT_EQ(page.nQuestionDifficulty(), 4);
    EXPECT_EQ(page.nQuestionCorrectAnswer(), 1);
    EXPECT_EQ(page.strMultipleAnswer(), "AC");
    EXPECT_EQ(page.strOtherAnswer(), "other");
    EXPECT_EQ(page.strAnswer(), "True");
    EXPECT_EQ(page.nQuestionPoint(), 15);
    EXPECT_EQ(page.nQuestionTimeLimit(), 45);
    EXPECT_EQ(page.nQuestionDePoint(), 5);
    EXPECT_EQ(page.nQuestionRushTimeLimit(), 20);
    EXPECT_EQ(page.nQuestionType(), 5);
    EXPECT_EQ(page.strStandardCode(), "MA.3.1");
    EXPECT_EQ(page.strStandardTitle(), "Fractions as numbers");
    // The stored selection is empty, so the read page has nothing selected.
    EXPECT_TRUE(page.selectedIndexs().isEmpty());
    ASSERT_EQ(page.cellArray().size(), 1);
    const MyTextView *box = page.getQuestionTitle();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->viewFrame(), QRectF(80, 428, 638, 140));
    EXPECT_EQ(box->strText(), "2/4 = 1/2?");
    EXPECT_FALSE(box->bHaveFrame());
    // The box reads role 1, yet its tooltip keeps the default text.
    EXPECT_EQ(box->toolTip(), "No Set") << "reading sets the role without touching the tooltip";
    EXPECT_EQ(page.questionText(), "2/4 = 1/2?");
    const auto paragraphs = box->textview()->paragraphs();
    ASSERT_EQ(paragraphs.size(), 1);
    EXPECT_EQ(paragraphs[0].alignment, 2);
    ASSERT_EQ(paragraphs[0].runs.size(), 1);
    EXPECT_EQ(paragraphs[0].runs[0].family, "Liberation Sans");
    EXPECT_EQ(paragraphs[0].runs[0].size, 24);
    EXPECT_TRUE(paragraphs[0].runs[0].bold);
    // The packed color integer is converted with QColor::fromRgba for the comparison.
    EXPECT_EQ(QColor::fromRgba(paragraphs[0].runs[0].color), QColor(255, 0, 0, 255));
}

TEST_F(QuestionFileTest, EveryFieldOfRootPageBoxAndStrokeSurvivesARoundTrip)
{
    ExamPaperInfo set;
    set.setNExamPaperID(-7);
    set.setStrExamPaperTitle(QStringLiteral("Unit 4 — fractions"));
    set.setStrMemo(QStringLiteral("line one\nline two"));
    auto page = richPage();
    set.setArrayQuestionsInfo({page, QuestionSetView::createTemplate(0, QSizeF(800, 600))});

    // The set is written through the file path and read back with loadQuestionFile, the path that
    // checks the symbol.
    const QString path = home() + "set.px";
    ASSERT_TRUE(set.writeToFile(path));
    auto back = ExamPaperInfo::loadQuestionFile(path);
    ASSERT_TRUE(back);
    // No symbol was set on this set, so "Pollix" is the default the writer stores.
    EXPECT_EQ(back->strSymbol(), "Pollix");
    EXPECT_EQ(back->nExamPaperID(), -7);
    EXPECT_EQ(back->strExamPaperTitle(), set.strExamPaperTitle());
    EXPECT_EQ(back->strMemo(), set.strMemo());
    ASSERT_EQ(back->arrayQuestionsInfo().size(), 2);
    const QuestionSetView &p = *back->arrayQuestionsInfo()[0];
    EXPECT_TRUE(p.isEqualTo(*page)) << "settings, answer, boxes, roles, pictures and strokes";
    EXPECT_EQ(p.frame(), page->frame());
    ASSERT_EQ(p.cellArray().size(), page->cellArray().size());
    for (qsizetype i = 0; i < p.cellArray().size(); ++i) {
        const MyTextView &a = *p.cellArray()[i];
        const MyTextView &b = *page->cellArray()[i];
        // The box's read viewFrame must equal the original box's frame.
        EXPECT_EQ(a.viewFrame(), b.frame());
        EXPECT_EQ(a.bounds(), b.bounds());
        EXPECT_EQ(a.toolTipNo(), b.toolTipNo());
        EXPECT_EQ(a.bHaveFrame(), b.bHaveFrame());
        EXPECT_EQ(a.isHidden(), b.isHidden());
        EXPECT_EQ(a.strText(), b.strText());
        EXPECT_EQ(a.textview()->paragraphs(), b.textview()->paragraphs());
    }
    EXPECT_EQ(p.optionText(0), "½");
    EXPECT_EQ(p.questionText(), "Which is largest?\nPick one.");
    // Both pictures are converted to ARGB32 first, so a different pixel format after reading does
    // not fail the check.
    EXPECT_EQ(p.getOption(2)->ig().convertToFormat(QImage::Format_ARGB32),
              page->getOption(2)->ig().convertToFormat(QImage::Format_ARGB32));
    const auto strokes = p.getOption(3)->bpArray();
    ASSERT_EQ(strokes.size(), 1);
    EXPECT_EQ(strokes[0]->color(), QColor(255, 0, 0, 200));
    EXPECT_EQ(strokes[0]->lineWidth(), 3);
    // moveTo and lineTo add one element each and cubicTo three, five in all; the fractional 1.5
    // start must survive exactly.
    EXPECT_EQ(strokes[0]->bezierpath().elementCount(), 5);
    EXPECT_EQ(strokes[0]->bezierpath().elementAt(0).x, 1.5);
    EXPECT_EQ(p.bpArray().size(), 1);
    // The second page, the true-or-false template, still reports two options after reading.
    EXPECT_EQ(back->arrayQuestionsInfo()[1]->getOptionNum(), 2);
}

TEST_F(QuestionFileTest, SharedAndCyclicReferencesInTheObjectGraph)
{
    // A page whose superview is itself still reads: objects resolve to themselves.
    EXPECT_TRUE(ExamPaperInfo::unarchiveObjectWithData(handMadeSet("Pollix", true)));

    // One page listed twice comes back as two independent pages.
    ExamPaperInfo set;
    auto page = richPage();
    set.setArrayQuestionsInfo({page, page});
    auto back = ExamPaperInfo::unarchiveObjectWithData(set.archivedData());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->arrayQuestionsInfo().size(), 2);
    // Different pointers; editing one page's box below must not show up in the other.
    EXPECT_NE(back->arrayQuestionsInfo()[0], back->arrayQuestionsInfo()[1]);
    back->arrayQuestionsInfo()[0]->getQuestionTitle()->setFrame(QRectF(0, 0, 1, 1));
    EXPECT_NE(back->arrayQuestionsInfo()[1]->getQuestionTitle()->frame(), QRectF(0, 0, 1, 1));

    // An array that holds itself, and a page whose box list is the page itself, are refused.
    HandArchive a;
    uint64_t rootUid = 0, arrayUid = 0;
    plist_t root = a.object(a.cls({"ExamPaperInfo", "NSObject"}), &rootUid);
    plist_t array = a.object(a.cls({"NSArray", "NSObject"}), &arrayUid);
    // The array's only item is the array's own uid.
    plist_t items = plist_new_array();
    plist_array_append_item(items, plist_new_uid(arrayUid));
    plist_dict_set_item(array, "NS.objects", items);
    HandArchive::ref(root, "PXFormatVersion", a.num(1));
    HandArchive::ref(root, "$0", a.str("Pollix"));
    HandArchive::ref(root, "$1", a.num(1));
    HandArchive::ref(root, "$2", a.str(""));
    HandArchive::ref(root, "$3", arrayUid);
    HandArchive::ref(root, "$4", a.str(""));
    QString why;
    EXPECT_FALSE(ExamPaperInfo::unarchiveObjectWithData(a.bytes(rootUid), &why));
    // Refusal comes with a non-empty reason.
    EXPECT_FALSE(why.isEmpty());

    HandArchive b;
    uint64_t root2 = 0;
    plist_t r2 = b.object(b.cls({"ExamPaperInfo", "NSObject"}), &root2);
    HandArchive::ref(r2, "PXFormatVersion", b.num(1));
    HandArchive::ref(r2, "$0", b.str("Pollix"));
    HandArchive::ref(r2, "$1", b.num(1));
    HandArchive::ref(r2, "$2", b.str(""));
    // The root set appears in its own pages array, so a set would have to be read as a page.
    HandArchive::ref(r2, "$3", b.array({root2})); // the set holds itself as a page
    HandArchive::ref(r2, "$4", b.str(""));
    EXPECT_FALSE(ExamPaperInfo::unarchiveObjectWithData(b.bytes(root2)));
}

TEST_F(QuestionFileTest, DamagedTruncatedForeignAndWronglyMarkedFilesAreRefused)
{
    const QByteArray good = handMadeSet();
    ASSERT_TRUE(ExamPaperInfo::unarchiveObjectWithData(good));

    // Every prefix, taken in steps of 7 bytes from the empty one up, is refused.
    for (int len = 0; len < good.size(); len += 7)
        EXPECT_FALSE(ExamPaperInfo::unarchiveObjectWithData(good.left(len))) << "truncated at " << len;

    // Damaged bytes must never crash the reader; most are refused.
    QRandomGenerator rng(6);
    for (int round = 0; round < 300; ++round) {
        QByteArray bad = good;
        for (int k = 0; k < 3; ++k)
            bad[rng.bounded(int(bad.size()))] = char(rng.bounded(256));
        // The result is not checked; each call only has to return without crashing.
        ExamPaperInfo::unarchiveObjectWithData(bad);
    }

    // An XML plist and plain filler bytes are both refused.
    EXPECT_FALSE(ExamPaperInfo::unarchiveObjectWithData("<?xml version=\"1.0\"?><plist/>"));
    EXPECT_FALSE(ExamPaperInfo::unarchiveObjectWithData(QByteArray(100, 'x')));

    HandArchive other;
    const uint64_t s = other.str("just a string");
    // An archive whose root is a string, not an ExamPaperInfo, is refused.
    EXPECT_FALSE(ExamPaperInfo::unarchiveObjectWithData(other.bytes(s))) << "root is no question set";

    // The same set marked with another symbol is written to disk.
    const QString marked = writeFile("other.px", handMadeSet("ARS"));
    EXPECT_FALSE(ExamPaperInfo::loadQuestionFile(marked)) << "wrong mark";
    auto editorOpen = ExamPaperInfo::unarchiveObjectWithFile(marked);
    ASSERT_TRUE(editorOpen) << "the editor's own open does not look at the mark";
    EXPECT_EQ(editorOpen->strSymbol(), "ARS");
    // A missing file returns null.
    EXPECT_FALSE(ExamPaperInfo::loadQuestionFile(home() + "missing.px"));
}

TEST_F(QuestionFileTest, NewerFormatVersionsAndBadValuesAreRefused)
{
    ExamPaperInfo set;
    set.setArrayQuestionsInfo({richPage()});
    QByteArray bytes = set.archivedData();
    // The archive is parsed with libplist so the root's format version can be rewritten in place.
    plist_t archive = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &archive);
    ASSERT_TRUE(archive);
    plist_t objects = plist_dict_get_item(archive, "$objects");
    uint64_t rootUid = 0;
    plist_get_uid_val(plist_dict_get_item(plist_dict_get_item(archive, "$top"), "root"), &rootUid);
    plist_t root = plist_array_get_item(objects, uint32_t(rootUid));
    const uint32_t n = plist_array_get_size(objects);
    // The new value 2 is appended as a fresh object at index n, so the shared 1 used by other keys
    // is left as it is.
    plist_array_append_item(objects, plist_new_uint(2));
    plist_dict_set_item(root, "PXFormatVersion", plist_new_uid(n));
    char *out = nullptr;
    uint32_t len = 0;
    plist_to_bin(archive, &out, &len);
    const QByteArray newer(out, int(len));
    free(out);
    plist_free(archive);
    QString why;
    EXPECT_FALSE(ExamPaperInfo::unarchiveObjectWithData(newer, &why));
    // The reason names the version.
    EXPECT_TRUE(why.contains("version")) << why.toStdString();
}

TEST_F(QuestionFileTest, AFailedWriteReportsAndLeavesTheOldFile)
{
    ExamPaperInfo set;
    set.setStrExamPaperTitle(QStringLiteral("old"));
    const QString path = home() + "set.sep";
    ASSERT_TRUE(set.writeToFile(path));
    const QByteArray before = readFile(path);
    set.setStrExamPaperTitle(QStringLiteral("new"));
    // The hook makes AtomicFile fail this write.
    AtomicFile::setFailureHook([](const QString &) { return true; });
    QString why;
    EXPECT_FALSE(set.writeToFile(path, &why));
    // The hook is cleared before reading back so later writes in the process succeed.
    AtomicFile::setFailureHook({});
    // The file on disk is byte for byte what the first write left.
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(ExamPaperInfo::loadQuestionFile(path)->strExamPaperTitle(), "old");
}

TEST_F(QuestionFileTest, ContainerLayoutIsAKeyedArchiveWithNumberedValues)
{
    ExamPaperInfo set;
    set.setStrExamPaperTitle(QStringLiteral("T"));
    auto selected = QuestionSetView::createTemplate(2, QSizeF(800, 600));
    selected->setSelection({0, 2}, 2);
    selected->setNQuestionType(3);
    set.setArrayQuestionsInfo({selected});
    const QByteArray bytes = set.archivedData();
    // A binary plist begins with the "bplist00" magic.
    ASSERT_TRUE(bytes.startsWith("bplist00"));
    plist_t archive = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &archive);
    ASSERT_TRUE(archive);
    EXPECT_EQ(plist_string_val_compare(plist_dict_get_item(archive, "$archiver"), "NSKeyedArchiver"), 0);
    plist_t objects = plist_dict_get_item(archive, "$objects");
    // Index 0 of $objects is the "$null" placeholder.
    EXPECT_EQ(plist_string_val_compare(plist_array_get_item(objects, 0), "$null"), 0);
    uint64_t rootUid = 0;
    plist_get_uid_val(plist_dict_get_item(plist_dict_get_item(archive, "$top"), "root"), &rootUid);
    plist_t root = plist_array_get_item(objects, uint32_t(rootUid));
    // Resolves a key of the current root through its uid to the object; root is captured by
    // reference, so after reassignment below it reads the page.
    auto value = [&](const char *key) { uint64_t u = 0; plist_get_uid_val(plist_dict_get_item(root, key), &u); return plist_array_get_item(objects, uint32_t(u)); };
    EXPECT_EQ(plist_string_val_compare(value("$0"), "Pollix"), 0);
    // The set ID was never set and is stored as 0; the memo is stored as an empty string.
    EXPECT_EQ(plist_uint_val_compare(value("$1"), 0), 0);
    EXPECT_EQ(plist_string_val_compare(value("$2"), "T"), 0);
    EXPECT_EQ(plist_string_val_compare(value("$4"), ""), 0);
    plist_t cls = value("$class");
    EXPECT_EQ(plist_string_val_compare(plist_dict_get_item(cls, "$classname"), "ExamPaperInfo"), 0);

    // The page: boxes, the zero viewFrame, an empty selection whatever was selected, ...,
    // the question type as the fifteenth value.
    root = plist_array_get_item(plist_dict_get_item(value("$3"), "NS.objects"), 0);
    uint64_t pageUid = 0;
    plist_get_uid_val(root, &pageUid);
    root = plist_array_get_item(objects, uint32_t(pageUid));
    // The two-option template stores five boxes under $0.
    EXPECT_EQ(plist_array_get_size(plist_dict_get_item(value("$0"), "NS.objects")), 5u);
    // $1 is stored inline as the zero rectangle text.
    EXPECT_EQ(plist_string_val_compare(plist_dict_get_item(root, "$1"), "{{0, 0}, {0, 0}}"), 0);
    // The selection was {0, 2} with anchor 2, yet $2 is stored empty.
    EXPECT_EQ(plist_array_get_size(plist_dict_get_item(value("$2"), "NS.objects")), 0u);
    EXPECT_EQ(plist_uint_val_compare(value("$14"), 3), 0);
    // The answer that was never set is stored as "nocorrect".
    EXPECT_EQ(plist_string_val_compare(value("$9"), "nocorrect"), 0);
    // The page's values stop at $16.
    EXPECT_FALSE(plist_dict_get_item(root, "$17"));
    plist_free(archive);
}
