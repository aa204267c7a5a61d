/*
 * Exercises the report window of a Student Session Report: its paging buttons and go-to-page
 * dialog, its zoom choices, PDF and CSV export with their alerts and failures, and where a newly
 * shown page is scrolled to. The fixture builds the window from a session quiz of a given number
 * of students, at 26 students a page, either as a StudentGradeReportController or as a ReportFrame
 * with a chosen ReportFramePolicy. Modal dialogs are answered by a responder set through
 * DialogHooks, and file panels and alerts by DialogAnswers. PDFs are checked by running the
 * poppler tools pdfinfo, pdftotext and pdftoppm as separate processes.
 */
#include "core/reports/ReportTestBase.h"

#include "core/reports/ReportDocument.h"
#include "core/reports/StudentSessionReport.h"
#include "platform/disk/AtomicFile.h"
#include "support/DialogAnswers.h"
#include "support/SmallDisk.h"
#include "ui/reports/CustomZoomController.h"
#include "ui/reports/GoToPageController.h"
#include "ui/reports/ReportFrame.h"
#include "ui/reports/ReportView.h"
#include "ui/reports/ReportWindowTesting.h"
#include "ui/reports/StudentGradeReportController.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
// What a poppler tool prints for a file; empty when it fails.
QString poppler(const QString &tool, const QStringList &arguments)
{
    // Waits at most 60 seconds. A timeout, a missing tool or a nonzero exit gives an empty string,
    // so a caller's contains() check fails instead of reading partial output.
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString &path)
{
    // Reads the "Pages:" line of pdfinfo, and mid(6) skips those six characters: "Pages:
    // 5" gives 5. It gives -1 when the tool failed or printed no such line.
    const QString info = poppler("pdfinfo", {path});
    for (const QString &line : info.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

class ReportFrameTest : public ReportTestBase
{
protected:
    void TearDown() override
    {
        // The responder is cleared before the base teardown, so an answer set by one test never
        // answers a dialog opened later.
        DialogHooks::setModalResponder({});
        ReportTestBase::TearDown();
    }
    // A Student Session Report of `students` students: 26 on a page.
    std::unique_ptr<StudentGradeReportController> window(int students)
    {
        // With 130 students the report has 5 pages; with 60 it has 3 (26 + 26 + 8).
        const QuizEntity quiz = withStudents(session("student-session"), students);
        return std::make_unique<StudentGradeReportController>(quiz, ticked(quiz));
    }
    std::unique_ptr<ReportFrame> windowWith(const ReportFramePolicy &policy, int students)
    {
        const QuizEntity quiz = withStudents(session("student-session"), students);
        return std::make_unique<ReportFrame>(std::make_unique<StudentSessionReport>(quiz, ticked(quiz), policy), "Test");
    }
    // One character per paging button, 1 when enabled. Page 1 gives "0011" and the last page gives
    // "1100", so the backward buttons come first.
    static QString buttons(const ReportFrame &w) { return pagingButtons(w); }
    // Holds every file the tests write; it is removed along with the fixture.
    QTemporaryDir out;
};
} // namespace

TEST_F(ReportFrameTest, PagingButtonsFollowThePageShown)
{
    auto w = window(5 * 26);
    ASSERT_EQ(w->totalPage(), 5);
    EXPECT_EQ(w->curPageNum(), 1);
    EXPECT_EQ(buttons(*w), "0011");
    EXPECT_TRUE(w->btnGoToPage->isEnabled());
    EXPECT_EQ(w->reportView->labelPage(), "Page:  1/5");
    w->btnNext->click();
    EXPECT_EQ(buttons(*w), "1111");
    w->btnLast->click();
    EXPECT_EQ(w->curPageNum(), 5);
    EXPECT_EQ(buttons(*w), "1100");
    EXPECT_EQ(w->reportView->labelPage(), "Page:  5/5");
    w->btnPrevious->click();
    EXPECT_EQ(buttons(*w), "1111");
    w->btnFirst->click();
    EXPECT_EQ(buttons(*w), "0011");

    // Go to page: it starts at the page on show, ready to be typed over; the page typed; 0 or
    // Cancel keeps the page; a number above the count shows the count.
    EXPECT_EQ(w->txtPage->text(), "Page:  1/5");
    w->btnNext->click();
    EXPECT_EQ(w->txtPage->text(), "Page:  2/5");
    // The responder runs while the dialog is modal. The field starts as "2", the page shown, with
    // all of it selected. Typing "99" is capped at the page count, 5, and the "3" set last is what
    // OK applies.
    DialogHooks::setModalResponder([](QDialog *d) {
        auto *dialog = qobject_cast<GoToPageController *>(d);
        EXPECT_EQ(dialog->textPage->text(), "2");
        EXPECT_EQ(dialog->textPage->selectedText(), "2");
        dialog->textPage->setFocus();
        QTest::keyClicks(dialog->textPage, "4");
        EXPECT_EQ(dialog->textPage->text(), "4");
        dialog->textPage->clear();
        QTest::keyClicks(dialog->textPage, "99");
        EXPECT_EQ(dialog->textPage->text(), "5");
        dialog->textPage->setText("3");
        dialog->btnOK->click();
        return dialog->result();
    });
    w->btnGoToPage->click();
    EXPECT_EQ(w->curPageNum(), 3);
    EXPECT_EQ(w->txtPage->text(), "Page:  3/5");
    EXPECT_EQ(buttons(*w), "1111");
    // Page 0 under either button leaves page 3 in place; the button's object name is streamed with
    // the check to tell the two runs apart.
    for (const char *press : {"btnOK", "btnCancel"}) {
        DialogHooks::setModalResponder([press](QDialog *d) {
            auto *dialog = qobject_cast<GoToPageController *>(d);
            dialog->textPage->setText("0");
            d->findChild<QPushButton *>(press)->click();
            return d->result();
        });
        w->goToPage();
        EXPECT_EQ(w->curPageNum(), 3) << press;
    }

    // One page: nothing to page through.
    auto single = window(3);
    // Three students fit on one page, so every paging button and Go to Page are disabled.
    EXPECT_EQ(buttons(*single), "0000");
    EXPECT_FALSE(single->btnGoToPage->isEnabled());
}

TEST_F(ReportFrameTest, ZoomScalesThePageFromItsOwnSizeAndCentresIt)
{
    auto w = window(30);
    w->resize(1000, 800);
    w->show();
    QApplication::processEvents();
    // Read after the window is shown and events are processed, so it is the laid-out size of the
    // scroll area.
    const QSize visible = w->scrollView->size();
    const auto choose = [&](const QString &item) {
        w->cboScale->setCurrentText(item);
        // Each choice is applied by calling comboBoxWillDismiss after the text is set, as every
        // zoom step in these tests does.
        w->comboBoxWillDismiss();
    };
    choose("200%");
    // The page's own size is 794 × 1123, so 200% gives 1588 × 2246.
    EXPECT_EQ(w->reportView->size(), QSize(1588, 2246));
    choose("50%");
    // Each zoom starts from the page's own size (on whole screen points).
    EXPECT_EQ(w->reportView->width(), 397);
    // 1123 / 2 = 561.5, so either rounding is accepted.
    EXPECT_NEAR(w->reportView->height(), 561.5, 0.5);
    // The page is centred: with visible.width() of, say, 1000, x = (1000 − 2 − 397) / 2 = 300.5.
    EXPECT_NEAR(w->reportView->x(), (visible.width() - 2 - 397) / 2.0, 0.5);
    choose("Whole Page");
    EXPECT_EQ(w->reportView->height(), visible.height() - 2);
    choose("100%");
    EXPECT_EQ(w->reportView->size(), QSize(794, 1123));

    // Customize: 10 and 0 are raised to 25; Cancel changes nothing.
    CustomZoomController dialog;
    dialog.textFactor->setText("10");
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), 25);
    dialog.textFactor->setText("0");
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), 25);
    DialogHooks::setModalResponder([](QDialog *d) {
        auto *zoom = qobject_cast<CustomZoomController *>(d);
        zoom->textFactor->setText("150");
        zoom->btnOK->click();
        return zoom->result();
    });
    choose("Customize...");
    // The 150% factor from the dialog gives 1123 × 1.5 = 1684.5.
    EXPECT_NEAR(w->reportView->height(), 1684.5, 0.5);
    DialogHooks::setModalResponder([](QDialog *d) {
        qobject_cast<CustomZoomController *>(d)->btnCancel->click();
        return d->result();
    });
    choose("Customize...");
    // Cancel keeps the 150% zoom set before.
    EXPECT_NEAR(w->reportView->height(), 1684.5, 0.5);
}

// Page Width: the page's whole width in view, also beside the list of students, in windows of
// every size the program opens on, and again after the window is resized.
TEST_F(ReportFrameTest, PageWidthShowsThePagesWholeWidthBesideTheList)
{
    auto w = window(60);
    // A non-null tableView means the list of students shares the window with the page.
    ASSERT_TRUE(w->tableView);
    const auto expectWholeWidth = [&](const char *when) {
        QApplication::processEvents();
        const QWidget *viewport = w->scrollView->viewport();
        const QRect page(w->reportView->mapTo(viewport, QPoint(0, 0)), w->reportView->size());
        EXPECT_GE(page.left(), 0) << when;
        EXPECT_LE(page.right(), viewport->width() - 1) << when;
        EXPECT_FALSE(w->scrollView->horizontalScrollBar()->isVisible()) << when;
        // Fitted, not merely small: the page takes the width there is.
        EXPECT_GE(page.width(), viewport->width() - 4) << when;
        // The aspect ratio 1123 / 794 ≈ 1.414 must hold within 0.01, so the page is scaled and not
        // stretched.
        EXPECT_NEAR(double(page.height()) / page.width(), 1123.0 / 794, 0.01) << when;
        EXPECT_TRUE(w->scrollView->verticalScrollBar()->isVisible()) << when;
    };
    w->resize(1000, 700);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The window opens at Page Width.
    EXPECT_EQ(w->cboScale->currentText(), "Page Width");
    expectWholeWidth("opened");
    // At 1000 pixels wide with the list beside it, fitting the width takes the page below its 100%
    // width of 794.
    EXPECT_LT(w->reportView->width(), 794) << "narrower than the page's own width here";

    // The teacher picks 200% and then Page Width again with the keys of the zoom box.
    w->cboScale->setFocus();
    w->cboScale->setCurrentText("200%");
    w->comboBoxWillDismiss();
    QApplication::processEvents();
    EXPECT_TRUE(w->scrollView->horizontalScrollBar()->isVisible());
    // Up steps the index toward 0, and index 0 is Page Width.
    while (w->cboScale->currentIndex() > 0)
        QTest::keyClick(w->cboScale, Qt::Key_Up);
    EXPECT_EQ(w->cboScale->currentText(), "Page Width");
    expectWholeWidth("chosen again");

    // The fit is checked again after each of these resizes.
    for (const QSize size : {QSize(1366, 740), QSize(1024, 740), QSize(820, 600)}) {
        w->resize(size);
        expectWholeWidth(qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }
    // Another zoom stays as chosen when the window changes.
    w->cboScale->setCurrentText("50%");
    w->comboBoxWillDismiss();
    w->resize(1100, 700);
    QApplication::processEvents();
    // A fixed zoom ignores the resize: 50% stays 397 pixels wide.
    EXPECT_EQ(w->reportView->width(), 397);
}

TEST_F(ReportFrameTest, PdfHoldsEveryPageAtPageSizeAndTheWindowReturnsAsItsPolicySays)
{
    auto w = window(5 * 26);
    // The page and zoom set before the save are there to check that export restores the page and
    // ignores the zoom.
    w->showPage(3);
    w->cboScale->setCurrentText("200%");
    w->comboBoxWillDismiss();
    const QString pdf = out.filePath("all.pdf");
    QString why;
    ASSERT_TRUE(w->saveToPDF(pdf, &why)) << why.toStdString();
    EXPECT_EQ(pdfPages(pdf), 5);
    // pdfinfo names the page size, and A4 is reported as "(A4)".
    EXPECT_TRUE(poppler("pdfinfo", {pdf}).contains("(A4)"));
    EXPECT_EQ(w->curPageNum(), 3) << "back to the page shown before";
    EXPECT_EQ(buttons(*w), "1111");
    const QString text = poppler("pdftotext", {"-layout", "-f", "5", "-l", "5", pdf, "-"});
    EXPECT_TRUE(text.contains("Student Session Report"));
    // Either spacing is accepted for the page label in pdftotext's layout output.
    EXPECT_TRUE(text.contains("Page: 5/5") || text.contains("Page:  5/5")) << text.toStdString();

    // The first page rendered: not blank, with the orange of the title bar.
    poppler("pdftoppm", {"-png", "-r", "48", "-f", "1", "-l", "1", "-singlefile", pdf, out.filePath("first")});
    const QImage page(out.filePath("first.png"));
    ASSERT_FALSE(page.isNull());
    // Every non-white pixel counts as inked. The orange test keeps only a high red, a middle green
    // and a low blue.
    int inked = 0, orange = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            inked += c != QColor(Qt::white);
            orange += c.red() > 200 && c.green() > 130 && c.green() < 190 && c.blue() < 80;
        }
    // At least one twentieth of the pixels must be non-white.
    EXPECT_GT(inked, page.width() * page.height() / 20);
    EXPECT_GT(orange, 100);

    // The second session reports go back to page 1; the one-page kind writes the page shown.
    auto first = windowWith(ReportFramePolicy::windowFrame(), 60);
    first->showPage(2);
    ASSERT_TRUE(first->saveToPDF(out.filePath("first.pdf")));
    EXPECT_EQ(pdfPages(out.filePath("first.pdf")), 3);
    EXPECT_EQ(first->curPageNum(), 1);
    // The gradebook frame with Pdf::ShownPage writes only the page shown, so the PDF holds 1 page
    // labelled "2/3" and the window stays on page 2.
    ReportFramePolicy shown = ReportFramePolicy::gradebookFrame();
    shown.pdf = ReportFramePolicy::Pdf::ShownPage;
    shown.head = ReportFramePolicy::Head::Session;
    auto one = windowWith(shown, 60);
    one->showPage(2);
    ASSERT_TRUE(one->saveToPDF(out.filePath("one.pdf")));
    EXPECT_EQ(pdfPages(out.filePath("one.pdf")), 1);
    EXPECT_TRUE(poppler("pdftotext", {out.filePath("one.pdf"), "-"}).contains("2/3"));
    EXPECT_EQ(one->curPageNum(), 2);
}

TEST_F(ReportFrameTest, ExportsAskForAFileAndSayWhyTheyFailed)
{
    // Queues the answers to file panels and records every panel and alert the window opens.
    DialogAnswers answers;
    auto w = window(60);
    w->showPage(2);
    // The panel's path gets its extension; Cancel writes nothing and keeps the page.
    answers.answerFile(out.filePath("report"));
    w->btnSaveToPDF->click();
    EXPECT_EQ(pdfPages(out.filePath("report.pdf")), 3);
    EXPECT_EQ(w->curPageNum(), 2);
    // An empty answer is a cancelled panel. It writes nothing and raises no alert, which is why
    // three panels give only two alerts.
    answers.answerFile("");
    w->btnSaveToPDF->click();
    answers.answerFile(out.filePath("list"));
    w->btnSaveToCSV->click();
    // The report's CSV for a fixed date is compared byte for byte with the file written.
    EXPECT_EQ(readFile(out.filePath("list.csv")), w->report()->csv(QDate(2012, 3, 23)).csvData());
    ASSERT_EQ(answers.fileDialogs().size(), 3);
    EXPECT_EQ(answers.fileDialogs()[2].filter, "CSV (*.csv)");
    // Each written file is named with its folder; the cancelled one says nothing.
    ASSERT_EQ(answers.alerts().size(), 2);
    EXPECT_EQ(answers.alerts()[0].text, "The PDF file was saved.");
    EXPECT_EQ(answers.alerts()[0].informativeText, "Saved to " + out.filePath("report.pdf"));
    EXPECT_EQ(answers.alerts()[1].text, "The CSV file was saved.");
    EXPECT_EQ(answers.alerts()[1].informativeText, "Saved to " + out.filePath("list.csv"));

    // A folder that is not there: an alert with the reason, never silence.
    answers.answerFile(out.filePath("missing/report.pdf"));
    w->btnSaveToPDF->click();
    answers.answerFile(out.filePath("missing/list.csv"));
    w->btnSaveToCSV->click();
    ASSERT_EQ(answers.alerts().size(), 4);
    EXPECT_EQ(answers.alerts()[2].text, "The PDF file could not be saved.");
    EXPECT_FALSE(answers.alerts()[2].informativeText.isEmpty());
    // The CSV failure alert carries the application's title and the text "Create file failed".
    EXPECT_EQ(answers.alerts()[3].title, "Pollix ARS");
    EXPECT_EQ(answers.alerts()[3].text, "Create file failed");
    EXPECT_EQ(w->curPageNum(), 2);

    // A write that fails on the way (a full disk, a crash before the rename) keeps the old file.
    const QString kept = out.filePath("kept.pdf");
    ASSERT_TRUE(w->saveToPDF(kept));
    const QByteArray before = readFile(kept);
    // A hook returning true makes every AtomicFile write fail, so the save fails with a reason and
    // the earlier kept.pdf stays byte for byte.
    AtomicFile::setFailureHook([](const QString &) { return true; });
    QString why;
    EXPECT_FALSE(w->saveToPDF(kept, &why));
    EXPECT_FALSE(why.isEmpty());
    // The hook is reset before the file is read back, so later saves are not failed.
    AtomicFile::setFailureHook({});
    EXPECT_EQ(readFile(kept), before);
}

TEST_F(ReportFrameTest, AFullDiskFailsThePdfAndTheCsvWithTheirReasons)
{
    // The test runs on a disk of 64 kilobytes, which is filled before either save.
    POLLIX_ON_SMALL_DISK(.kilobytes = 64);
    auto w = window(60);
    ASSERT_TRUE(SmallDisk::fill());
    QString why, reason;
    EXPECT_FALSE(w->saveToPDF(SmallDisk::folder() + "/report.pdf", &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(w->saveToCSV(SmallDisk::folder() + "/list.csv", &why, &reason));
    // The same why string is reused, so this checks the CSV's reason; the separate reason argument
    // is not checked.
    EXPECT_EQ(why, "File is not writable.");
    // A failed PDF save leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(SmallDisk::folder() + "/report.pdf"));
}

TEST_F(ReportFrameTest, EveryNewPageOpensAtItsTop)
{
    auto w = window(5 * 26);
    w->resize(1000, 700);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // At 200% the page is larger than the view both ways, so both scroll bars have room to move.
    w->cboScale->setCurrentText("200%");
    w->comboBoxWillDismiss();
    QApplication::processEvents();
    QScrollBar *down = w->scrollView->verticalScrollBar();
    QScrollBar *across = w->scrollView->horizontalScrollBar();
    ASSERT_GT(down->maximum(), 0);
    const auto readToTheBottom = [&] {
        down->setValue(down->maximum());
        // Half of the horizontal range is used so that a reset to 0 and a jump to the end are both
        // told apart from staying put.
        across->setValue(across->maximum() / 2);
    };
    // Each way to another page: the buttons, the go-to-page dialog, the list of students.
    const std::pair<QPushButton *, int> presses[] = {
        {w->btnNext, 2}, {w->btnLast, 5}, {w->btnPrevious, 4}, {w->btnFirst, 1}};
    // Each button must bring the view to the top of the new page while keeping the horizontal
    // position.
    for (const auto &[button, page] : presses) {
        readToTheBottom();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(w->curPageNum(), page);
        EXPECT_EQ(down->value(), 0) << button->objectName().toStdString();
        EXPECT_EQ(across->value(), across->maximum() / 2) << "the column in view stays";
    }
    DialogHooks::setModalResponder([](QDialog *d) {
        auto *dialog = qobject_cast<GoToPageController *>(d);
        dialog->textPage->setText("3");
        dialog->btnOK->click();
        return dialog->result();
    });
    readToTheBottom();
    w->btnGoToPage->click();
    ASSERT_EQ(w->curPageNum(), 3);
    EXPECT_EQ(down->value(), 0);
    readToTheBottom();
    // Row 26 is the 27th student, the first on page 2, since rows 0 to 25 fill page 1.
    w->tableView->selectRow(26);
    ASSERT_EQ(w->curPageNum(), 2);
    EXPECT_EQ(down->value(), 0);
    // The same page chosen again is left where it is being read.
    readToTheBottom();
    // Row 27 is also on page 2, so the page does not change and the scroll position is kept at the
    // bottom.
    w->tableView->selectRow(27);
    ASSERT_EQ(w->curPageNum(), 2);
    EXPECT_EQ(down->value(), down->maximum());
}

TEST_F(ReportFrameTest, ChoosingAStudentInTheListShowsTheirPage)
{
    auto w = window(60);
    ASSERT_TRUE(w->tableView);
    EXPECT_EQ(w->tableView->model()->rowCount(), 60);
    // Row 40 falls on page 2 (rows 26 to 51), and row 59 on page 3, the last page, hence "1100".
    w->tableView->selectRow(40);
    EXPECT_EQ(w->curPageNum(), 2);
    EXPECT_EQ(buttons(*w), "1111");
    w->tableView->selectRow(59);
    EXPECT_EQ(w->curPageNum(), 3);
    EXPECT_EQ(buttons(*w), "1100");
}
