/*
 * Drives the AddSLides template picker through its tree, its Add button and its click and
 * double-click handlers, and checks which notifications it posts. The fixture listens for the four
 * names the picker can post and records each as the name, a colon and its SELECTINDEX, so a test
 * compares one list of strings against the order of adds. Static state (the modal responder, the
 * picker's hooks and the device type) is set inside tests before the picker is filled by
 * awakeFromNib, and is put back in TearDown.
 */
#include "ui/authoring/AddSLides.h"

#include "core/keypad/DeviceController.h"
#include "platform/base/NotificationCenter.h"
#include "support/PollixTest.h"
#include "ui/controls/DialogHooks.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class TemplateWindowTest : public PollixTest
{
protected:
    void SetUp() override
    {
        PollixTest::SetUp();
        for (const char *name : {"PXAddTemplate", "PXAddTemplateOver", "PPTTabCtrlAddTemplateOver", "AddOver"})
            NotificationCenter::defaultCenter()->addObserver(&observer, QString::fromLatin1(name), [this](const Notification &n) {
                // A missing SELECTINDEX reads as -1, as in "AddOver:-1"; the value is turned to
                // text so that each entry compares as one string.
                posted << n.name + QLatin1Char(':') + n.userInfo.value(QStringLiteral("SELECTINDEX"), -1).toString();
            });
    }
    void TearDown() override
    {
        // These are static, so a responder or hook left set would answer the next test's dialogs
        // and slide copies.
        DialogHooks::setModalResponder({});
        AddSLides::hooks() = {};
        // The device type lives in the shared controller, so a value a test set would otherwise
        // reach the next test.
        DeviceController::ShareDeviceController()->setCurDeviceType(-1);
        PollixTest::TearDown();
    }
    static QTreeWidgetItem *row(const AddSLides &w, const QString &name)
    {
        // Searches every level for exact text, so a template is found even inside a folded group;
        // returns the first match, or nullptr when none matches.
        const auto found = w.outlineView->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    static QStringList names(const AddSLides &w)
    {
        QStringList out;
        // Walks every item in tree order, folded or not, so the list holds group rows and template
        // rows alike.
        for (QTreeWidgetItemIterator it(w.outlineView); *it; ++it)
            out << (*it)->text(0);
        return out;
    }
    // Passed to addObserver as the observer for each of the four names registered in SetUp.
    QObject observer;
    QStringList posted;
};

} // namespace

TEST_F(TemplateWindowTest, ArvelKeypadsAreOfferedOnlyWhatTheyCanAnswer)
{
    // Set before the picker is made and filled, since the tree it builds depends on the device
    // type.
    DeviceController::ShareDeviceController()->setCurDeviceType(1);
    AddSLides arvel;
    arvel.setAddType(3);
    arvel.awakeFromNib();
    const QStringList shown = names(arvel);
    EXPECT_FALSE(shown.contains("Cloze and Short Answer"));
    EXPECT_TRUE(shown.contains("6 Options"));
    EXPECT_FALSE(shown.contains("7 Options"));
    EXPECT_FALSE(shown.contains("Frequency-7 point"));
    // The same group holds 27 templates under device type 1 and 37 under type 3, so the counts
    // tell the two filters apart.
    EXPECT_EQ(row(arvel, "Likert")->childCount(), 27);
    // The two top groups open at start; Likert stays folded.
    EXPECT_TRUE(row(arvel, "All Templates")->isExpanded());
    EXPECT_TRUE(row(arvel, "Selection")->isExpanded());
    EXPECT_FALSE(row(arvel, "Likert")->isExpanded());

    DeviceController::ShareDeviceController()->setCurDeviceType(3);
    AddSLides dravel;
    dravel.setAddType(2);
    dravel.awakeFromNib();
    EXPECT_EQ(row(dravel, "Likert")->childCount(), 37);
    EXPECT_TRUE(names(dravel).contains("10 Options"));
}

TEST_F(TemplateWindowTest, TheEditorsChooserStaysOpenAndThePropertiesChooserClosesAfterOneAdd)
{
    AddSLides editorChooser;
    editorChooser.setAddType(3);
    // The responder plays the teacher while the picker runs modal: it is called inside
    // runForAddType, and what it returns becomes that call's result.
    DialogHooks::setModalResponder([&](QDialog *d) {
        auto *w = static_cast<AddSLides *>(d);
        w->add(); // nothing clicked yet: nothing added
        // Likert is a group, so this double-click posts nothing; the two templates after it post
        // one PXAddTemplate each, in the order clicked.
        w->ovDoubleClick(row(*w, "Likert"));
        w->ovDoubleClick(row(*w, "3 Options"));
        w->ovDoubleClick(row(*w, "Good / Bad"));
        w->close();
        return w->result();
    });
    editorChooser.awakeFromNib();
    EXPECT_EQ(editorChooser.runForAddType(), 0);
    // runForAddType gives 0 after close, though two templates were added on the way.
    EXPECT_EQ(posted, QStringList({"PXAddTemplate:3", "PXAddTemplate:22"}));

    posted.clear();
    AddSLides infoChooser;
    infoChooser.setAddType(2);
    infoChooser.awakeFromNib();
    // Shown so that the test can see it hide after a single add.
    infoChooser.show();
    infoChooser.ovClick(row(infoChooser, "True or False"));
    // doAdd adds the row chosen by the single click; the properties chooser posts the Over name
    // and hides.
    infoChooser.doAdd();
    EXPECT_EQ(posted, QStringList({"PXAddTemplateOver:0"}));
    EXPECT_FALSE(infoChooser.isVisible());
    EXPECT_TRUE(infoChooser.bIsPPTChanged());
}

TEST_F(TemplateWindowTest, SlideTemplatesNeedThePresentationDriver)
{
    AddSLides tab;
    tab.setAddType(0);
    tab.awakeFromNib();
    EXPECT_TRUE(names(tab).contains("2 Selections 2 Coulumns"));
    // Without the copyAndPasteSlide and slideCount hooks the slide picker still lists its
    // templates, but leaves Add disabled and posts nothing on a double-click.
    EXPECT_FALSE(tab.btnAdd->isEnabled()) << "no presentation to copy slides into";
    tab.ovDoubleClick(row(tab, "True or False"));
    EXPECT_TRUE(posted.isEmpty());

    QList<int> copied;
    // The hook records the index it was asked to copy, and slideCount reports the number of
    // copies, so two adds make the hint read 2 slides.
    AddSLides::hooks().copyAndPasteSlide = [&](int index) {
        copied << index;
        return true;
    };
    AddSLides::hooks().slideCount = [&] { return int(copied.size()); };
    AddSLides withDriver;
    withDriver.setAddType(0);
    withDriver.awakeFromNib();
    withDriver.show();
    withDriver.ovDoubleClick(row(withDriver, "True or False"));
    withDriver.ovDoubleClick(row(withDriver, "4 Selections 2 Coulumns"));
    // The picker stays open over the main window and shows no slide: it says the deck grew.
    EXPECT_EQ(withDriver.findChild<QLabel *>("hint")->text(), "Added. The deck holds 2 slides.");
    withDriver.close();
    // Indices 0 and 6 come from the two rows double-clicked; AddOver, with no SELECTINDEX, comes
    // last, at close.
    EXPECT_EQ(copied, QList<int>({0, 6}));
    EXPECT_EQ(posted, QStringList({"PPTTabCtrlAddTemplateOver:0", "PPTTabCtrlAddTemplateOver:6", "AddOver:-1"}));
}

// The teacher's click or arrow key chooses the row Add adds; a group row offers no Add at all.
TEST_F(TemplateWindowTest, AddAddsTheRowChosenAndIsOfferedOnlyForATemplate)
{
    AddSLides chooser;
    chooser.setAddType(3);
    chooser.awakeFromNib();
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    // The current row at start is the top group, so Add starts disabled.
    EXPECT_FALSE(chooser.btnAdd->isEnabled()) << "\"All Templates\" is no template";

    QTreeWidget *tree = chooser.outlineView;
    const auto clickRow = [&](const QString &name) {
        const QRect r = tree->visualItemRect(row(chooser, name));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    };
    // A click on a group keeps Add disabled; a template row enables it.
    clickRow("Selection");
    EXPECT_FALSE(chooser.btnAdd->isEnabled());
    clickRow("4 Options");
    ASSERT_TRUE(chooser.btnAdd->isEnabled());
    // Moved on by the keyboard after the click: Add adds the row now chosen, not the one clicked.
    QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_EQ(tree->currentItem()->text(0), "5 Options");
    QTest::mouseClick(chooser.btnAdd, Qt::LeftButton);
    // Index 5 comes from the row the Down key reached, not from the 4 Options row clicked.
    EXPECT_EQ(posted, QStringList({"PXAddTemplate:5"}));
    EXPECT_TRUE(chooser.isVisible()) << "the editor's chooser stays open for further adds";
    chooser.close();
}
