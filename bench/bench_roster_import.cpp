// Roster import figures for a school-sized file of 5,000 students: opening it in the preview
// (read, every cell checked, the window shown and drawn), checking a column again after an edit
// and after a new mapping, and storing it with the import window and its progress.
#include "core/app/Orvenda_AppDelegate.h"
#include "core/keypad/DeviceController.h"
#include "core/roster/ImportItemsForStudent.h"
#include "core/store/TovClassXmlDatabase.h"
#include "platform/base/Singleton.h"
#include "ui/controls/DialogHooks.h"
#include "ui/roster/ImportPreviewController.h"
#include "ui/roster/ImportToDatabaseController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {
// The number of student rows written below the header line; it also sets the import's student
// limit and picks the edited row, kRows / 2 = 2500.
constexpr int kRows = 5000;

// A fresh application folder per benchmark, with the application delegate rooted in it and a CSV
// of kRows students inside it; the destructor clears the singletons again and unsets the delegate.
struct Fixture
{
    // Declared before app, so the folder exists before the delegate is built on its path and is
    // removed only after the delegate is destroyed, since members are destroyed in reverse order.
    QTemporaryDir dir;
    std::unique_ptr<Orvenda_AppDelegate> app;
    QString csv;

    Fixture()
    {
        // Clears singletons left by an earlier benchmark's fixture, so none of them is reused by
        // this one.
        SingletonRegistry::resetAll();
        app = std::make_unique<Orvenda_AppDelegate>(dir.path());
        Orvenda_AppDelegate::setAppDelegate(app.get());
        DeviceController::ShareDeviceController()->setCurDeviceType(1);
        QDir().mkpath(dir.path() + QStringLiteral("/Data/Classes"));
        csv = dir.path() + QStringLiteral("/students.csv");
        QFile file(csv);
        file.open(QIODevice::WriteOnly);
        // Thirteen columns; every row written below fills them in this order, with Responsibility
        // and Remark left empty.
        file.write("Device NO.,Student ID,First Name,Last Name,Class Name,Group NO.,Birth Date(YYYY-MM-DD),"
                   "Responsibility,Remark,Address,Phone,E-Mail,Sex\r\n");
        for (int i = 1; i <= kRows; ++i)
            file.write(QStringLiteral("%1,S%2,First%2,Last%2,Year 7,%3,2011-%4-%5,,,\"%2 Mill Lane, York\",01904 %2,s%2@school.example,%6\r\n")
                           .arg(1 + i % 400)
                           .arg(i)
                           .arg(1 + i % 9)
                           .arg(1 + i % 12)
                           .arg(1 + i % 28)
                           .arg(i % 2 ? "M" : "Female")
                           .toUtf8());
    }
    ~Fixture()
    {
        SingletonRegistry::resetAll();
        Orvenda_AppDelegate::setAppDelegate(nullptr);
    }
};

void BM_PreviewOpens5000Rows(benchmark::State &state)
{
    Fixture fixture;
    // Each iteration builds, shows and draws a new preview, so reading and checking all 5,000 rows
    // is timed every time; reading the status text keeps the result in use.
    for (auto _ : state) {
        ImportPreviewController preview(fixture.csv, ImportItemsForStudent().allImportItems());
        preview.show();
        // Handles the show's layout and paint events inside the timed iteration.
        QApplication::processEvents();
        benchmark::DoNotOptimize(preview.state().statusText());
    }
}
BENCHMARK(BM_PreviewOpens5000Rows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PreviewChecksAnEditedColumn(benchmark::State &state)
{
    Fixture fixture;
    ImportPreviewController preview(fixture.csv, ImportItemsForStudent().allImportItems());
    // Starting at row 2 leaves the header line out of the student rows.
    preview.state().setStartRow(2);
    QAbstractItemModel *rows = preview.tvPreviewData->model();
    int n = 0;
    // Each value (X1, X2, ...) differs from the last, so every setData on row 2500, column 2, is a
    // real change that the column is checked again for.
    for (auto _ : state)
        rows->setData(rows->index(kRows / 2, 2), QStringLiteral("X%1").arg(++n));
}
BENCHMARK(BM_PreviewChecksAnEditedColumn)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PreviewChecksANewMapping(benchmark::State &state)
{
    Fixture fixture;
    ImportPreviewController preview(fixture.csv, ImportItemsForStudent().allImportItems());
    QAbstractItemModel *mapping = preview.tvHeader->model();
    // The first iteration sets "N/A", the second "Remark", and so on, so every setData changes the
    // mapping of column 9.
    bool away = false;
    for (auto _ : state) {
        away = !away;
        mapping->setData(mapping->index(0, 9), away ? QStringLiteral("N/A") : QStringLiteral("Remark"));
    }
}
BENCHMARK(BM_PreviewChecksANewMapping)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ImportWindowStores5000Students(benchmark::State &state)
{
    Fixture fixture;
    ImportPreviewController preview(fixture.csv, ImportItemsForStudent().allImportItems());
    preview.state().setStartRow(2);
    // Taken once, so reading the file is not part of any timed iteration.
    const QList<QStringList> records = preview.resultData();
    int n = 0;
    for (auto _ : state) {
        // Making the class is left out of the timing; each iteration gets a new, empty class
        // ("Year 7 1", "Year 7 2", ...).
        state.PauseTiming();
        const QString name = QStringLiteral("Year 7 %1").arg(++n);
        const int classNo = TovClassXmlDatabase::sharedClassUI()->addClassWithName(name);
        state.ResumeTiming();
        ImportToDatabaseController import;
        import.setImportMode(0);
        import.setClassNoToImport(classNo, name);
        // The whole file in one class, so that every record is stored.
        import.setMaxStudentNumberAllowed(kRows);
        import.setResultDataOfStudents(records);
        import.show();
        // qWaitFor keeps handling events, so the import window can make progress, until the import
        // is done or 60 seconds pass.
        if (!QTest::qWaitFor([&] { return import.isImportDone(); }, 60000))
            state.SkipWithError("the import did not finish within a minute");
        // Overwritten each iteration, so the last iteration's count is the one reported.
        state.counters["not_imported"] = double(import.importer().studentsLost().size());
    }
    state.counters["records"] = double(records.size());
}
BENCHMARK(BM_ImportWindowStores5000Students)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv)
{
    // A platform the caller already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "pollix.info=false");
    // QApplication may take its own options out of argc and argv, so benchmark::Initialize below
    // sees only what is left.
    QApplication app(argc, argv);
    // No teacher at the screen: every alert takes its first button.
    DialogHooks::setAlertResponder([](const AlertRequest &) { return 0; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
