/*
 * Checks how StandardTree reads a standards XML file into a tree of nodes, writes it back, and
 * searches, ticks, copies and validates that tree. Each test builds its tree from the same sample
 * file through the fixture's readSample, which can also apply a preset code and report the node it
 * picked. The tests then inspect node data through StandardTree's static accessors. Writing is
 * checked through a temporary home folder, and AtomicFile's failure hook forces a write to fail.
 */
#include "core/authoring/StandardTree.h"

#include "platform/disk/AtomicFile.h"
#include "support/PollixTest.h"

#include <QFile>

namespace {

class StandardTreeTest : public PollixTest
{
protected:
    // The sample set: MATH (MATH.1 (MATH.1.a, MATH.1.b), MATH.2), READ (READ.1, MATH.1), SCI.
    TreeNodePtr readSample(const QString &preset = {}, TreeNodePtr *pick = nullptr)
    {
        // The tree is read into an empty root; the tests expect the root to end up with exactly
        // one child, the top node.
        TreeNodePtr root = TreeNode::create();
        // EXPECT rather than ASSERT: a failed read still returns the root, so the calling test
        // goes on and reports its own failures.
        EXPECT_EQ(StandardTree::readFromXml(testDataPath("authoring/standards-round-trip/Template.xml"), root, preset, pick),
                  StandardTree::Read::Done);
        return root;
    }
    static TreeNodePtr child(const TreeNodePtr &n, int i) { return n->childAtIndex(i); }
    static QString code(const TreeNodePtr &n) { return StandardTree::data(n).name(); }
    // In these tests 1 means ticked, 0 unticked and -1 a group whose children are only partly
    // ticked.
    static int state(const TreeNodePtr &n) { return StandardTree::data(n).cellState(); }
    static QStringList codes(const QList<TreeNodePtr> &nodes)
    {
        QStringList out;
        for (const TreeNodePtr &n : nodes)
            out << code(n);
        return out;
    }
};

} // namespace

TEST_F(StandardTreeTest, TheFileIsReadIntoTheTreeAndWrittenBackTheSame)
{
    TreeNodePtr pick;
    TreeNodePtr root = readSample(QStringLiteral("MATH.1"), &pick);
    ASSERT_EQ(root->numberOfChildren(), 1);
    const TreeNodePtr top = StandardTree::top(root);
    EXPECT_EQ(code(top), "");
    EXPECT_EQ(StandardTree::data(top).title(), "State Standards");
    EXPECT_EQ(StandardTree::data(top).label(), "State Standards");
    const TreeNodePtr math1 = child(child(top, 0), 0);
    // The label joins the title and, in parentheses, the code; the top node's code is empty, so
    // its label is its title alone.
    EXPECT_EQ(StandardTree::data(math1).label(), "Numbers and operations(MATH.1)");
    EXPECT_FALSE(StandardTree::data(math1).isLeaf());
    EXPECT_TRUE(StandardTree::data(child(math1, 0)).isLeaf());
    EXPECT_EQ(StandardTree::data(child(math1, 0)).title(), "Fractions & decimals");
    // Two standards have the code MATH.1; the last one read is the pick and the only one ticked.
    ASSERT_TRUE(pick);
    // The preset MATH.1 matches both MATH.1 under MATH and MATH.1 under READ. The later one in the
    // file, titled "Reading numbers", becomes the pick.
    EXPECT_EQ(StandardTree::data(pick).title(), "Reading numbers");
    EXPECT_EQ(state(pick), 1);
    EXPECT_EQ(state(math1), 0);

    const QString out = home() + "Template.xml";
    ASSERT_TRUE(StandardTree::writeToXML(top, out));
    EXPECT_EQ(readFile(out), testData("authoring/standards-round-trip/expected.xml"));
    TreeNodePtr again = TreeNode::create();
    ASSERT_EQ(StandardTree::readFromXml(out, again), StandardTree::Read::Done);
    // Reading the written file again and serialising its top node gives the file's own bytes, so
    // the format is stable across a second round trip.
    EXPECT_EQ(StandardTree::xmlData(StandardTree::top(again)), readFile(out));

    // Writing fails whole: no top node, a folder in the way, a failed write leaves the old file.
    QString why;
    EXPECT_FALSE(StandardTree::writeToXML(nullptr, out, &why));
    EXPECT_FALSE(why.isEmpty());
    // home() names a folder, so this path cannot be written as a file.
    EXPECT_FALSE(StandardTree::writeToXML(top, home(), &why));
    // The rename makes the tree differ from the file on disk, so the check after the forced
    // failure shows the old bytes were kept.
    StandardTree::setData(top, StandardNodeData::groupDataWithName({}, QStringLiteral("Renamed")));
    AtomicFile::setFailureHook([](const QString &) { return true; });
    EXPECT_FALSE(StandardTree::writeToXML(top, out, &why));
    // The hook is cleared so that later writes in the run are not forced to fail.
    AtomicFile::setFailureHook({});
    EXPECT_EQ(readFile(out), testData("authoring/standards-round-trip/expected.xml"));
}

TEST_F(StandardTreeTest, AnElementWithoutTitleStopsTheReadAndAMissingFileIsNoFailure)
{
    TreeNodePtr root = TreeNode::create();
    QString why;
    EXPECT_EQ(StandardTree::readFromXml(testDataPath("authoring/standards-no-title/Template.xml"), root, {}, nullptr, &why),
              StandardTree::Read::Failed);
    // The reason names the element where the read stopped.
    EXPECT_TRUE(why.contains("_MATH.2"));
    const TreeNodePtr math = child(StandardTree::top(root), 0);
    EXPECT_EQ(math->numberOfChildren(), 1) << "what came before stays";
    EXPECT_EQ(StandardTree::top(root)->numberOfChildren(), 1) << "nothing after it is read";

    TreeNodePtr none = TreeNode::create();
    // A missing file is reported as Missing, not Failed, and leaves the tree untouched.
    EXPECT_EQ(StandardTree::readFromXml(home() + "absent.xml", none), StandardTree::Read::Missing);
    EXPECT_EQ(none->numberOfChildren(), 0);
    // The XML is cut off mid-tag, so parsing fails and a reason is given.
    const QString junk = writeFile("junk.xml", "<__ Title=\"x\"><_A");
    EXPECT_EQ(StandardTree::readFromXml(junk, none, {}, nullptr, &why), StandardTree::Read::Failed);
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(StandardTreeTest, SearchByCodeStopsWithinASiblingListAndByTitleFindsEveryMatch)
{
    const TreeNodePtr top = StandardTree::top(readSample());
    EXPECT_EQ(codes(StandardTree::searchByCode(top, QStringLiteral("MATH.1"))), QStringList({"MATH.1", "MATH.1"}))
        << "one per sibling list: under MATH and under READ";
    EXPECT_TRUE(StandardTree::searchByCode(top, QStringLiteral("math.1")).isEmpty()) << "codes are exact";
    EXPECT_EQ(codes(StandardTree::searchByCode(top, QStringLiteral("MATH.1.b"))), QStringList({"MATH.1.b"}));
    // The top node's code is empty, but searches start below it, so an empty code finds nothing.
    EXPECT_TRUE(StandardTree::searchByCode(top, QString()).isEmpty()) << "the top node is never tested";

    EXPECT_EQ(codes(StandardTree::searchByTitle(top, QStringLiteral("idea"))), QStringList({"READ.1"}))
        << "case and the full stop are ignored";
    EXPECT_EQ(codes(StandardTree::searchByTitle(top, QStringLiteral("numbers"))), QStringList({"MATH.1", "MATH.1"}));
    EXPECT_TRUE(StandardTree::titleMatches(QStringLiteral("Comprehension: main idea."), QStringLiteral("MAIN comprehension")));
    // Query words are split on single blanks, so a double blank yields an empty word. That word
    // matches only a title that has one too, as the next check shows.
    EXPECT_FALSE(StandardTree::titleMatches(QStringLiteral("Comprehension: main idea."), QStringLiteral("main  idea")))
        << "two blanks ask for an empty word";
    EXPECT_TRUE(StandardTree::titleMatches(QStringLiteral("a  b"), QStringLiteral("a  b")));
}

TEST_F(StandardTreeTest, TickingPropagatesAndTheImportTakesTheTickedPartOnly)
{
    const TreeNodePtr top = StandardTree::top(readSample());
    const TreeNodePtr math = child(top, 0);
    const TreeNodePtr math1 = child(math, 0);
    // Ticking MATH.1.b alone leaves its sibling unticked, so every ancestor up to the top becomes
    // partly ticked (-1).
    StandardTree::tickWithPropagation(child(math1, 1), 1);
    EXPECT_EQ(state(math1), -1);
    EXPECT_EQ(state(math), -1);
    EXPECT_EQ(state(top), -1);
    EXPECT_EQ(state(child(math1, 0)), 0);

    // Only ticked nodes and the groups above them are copied; READ and SCI are left out.
    const TreeNodePtr picked = StandardTree::selectedCopy(top);
    ASSERT_TRUE(picked);
    ASSERT_EQ(picked->numberOfChildren(), 1);
    const TreeNodePtr pickedMath1 = child(child(picked, 0), 0);
    EXPECT_EQ(code(pickedMath1), "MATH.1");
    ASSERT_EQ(pickedMath1->numberOfChildren(), 1);
    EXPECT_EQ(code(child(pickedMath1, 0)), "MATH.1.b");
    EXPECT_EQ(state(pickedMath1), 0) << "copies are unticked";
    // MATH.1 stays a group in the copy although it keeps one child.
    EXPECT_FALSE(StandardTree::data(pickedMath1).isLeaf());

    // Ticking the rest of the group makes it ticked; unticking the top clears everything.
    StandardTree::tickWithPropagation(child(math1, 0), 1);
    EXPECT_EQ(state(math1), 1);
    EXPECT_EQ(state(math), -1) << "MATH.2 is still unticked";
    StandardTree::tickWithPropagation(top, 0);
    EXPECT_EQ(state(child(math1, 0)), 0);
    // Once nothing is ticked, no copy is made and a null node is returned.
    EXPECT_FALSE(StandardTree::selectedCopy(top));
}

TEST_F(StandardTreeTest, CodesTitlesAndSiblings)
{
    const TreeNodePtr top = StandardTree::top(readSample());
    const TreeNodePtr math = child(top, 0);
    const TreeNodePtr read = child(top, 1);
    using Clash = StandardTree::Clash;
    // MATH.2 already exists under MATH, so the code clashes whatever the title.
    EXPECT_EQ(StandardTree::siblingClash(math, nullptr, QStringLiteral("MATH.2"), QStringLiteral("New")), Clash::Code);
    // A new code still clashes when its title equals a sibling's, here MATH.2's "Geometry".
    EXPECT_EQ(StandardTree::siblingClash(math, nullptr, QStringLiteral("MATH.9"), QStringLiteral("Geometry")), Clash::Title);
    EXPECT_EQ(StandardTree::siblingClash(math, child(math, 1), QStringLiteral("MATH.2"), QStringLiteral("Geometry")),
              Clash::None) << "a standard does not clash with itself";
    EXPECT_EQ(StandardTree::siblingClash(read, nullptr, QStringLiteral("MATH.2"), QStringLiteral("Geometry")), Clash::None)
        << "only siblings count";
    // Newlines are removed without a space in their place, and the ends are trimmed.
    EXPECT_EQ(StandardTree::cleanTitle(QStringLiteral("  Two\nlines \n")), "Twolines");
    EXPECT_TRUE(StandardTree::isCodeCharacter(QLatin1Char('.')));
    EXPECT_FALSE(StandardTree::isCodeCharacter(QLatin1Char('-')));
    EXPECT_FALSE(StandardTree::isCodeCharacter(QLatin1Char(' ')));
}
