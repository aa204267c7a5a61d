/*
 * Hooks the class set-up's roster import up to two dialogs stacked on each other. Each import
 * function opens a preview of the CSV file and hands it a callback. The callback runs an
 * ImportToDatabaseController modally over the preview, filled from the preview's result data and
 * replacements. The callback returns true when the importer reports no failure text, and the
 * function returns true when the preview ends with result 1.
 */
#include "ImportWindows.h"

#include "ClassSetController.h"
#include "ImportPreviewController.h"
#include "ImportToDatabaseController.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "core/roster/ImportItemsForStudent.h"
#include "core/roster/ImportItemsForTeacher.h"
#include "core/roster/RosterImporter.h"
#include "core/roster/RosterRecords.h"

namespace ImportWindows {

void install()
{
    // Both function pointers must be set before the class set-up's import buttons are used; until
    // install() runs they lead nowhere.
    ClassSetController::rosterWindows().importStudents = &importStudents;
    ClassSetController::rosterWindows().importTeachers = &importTeachers;
}

bool importStudents(QWidget *parent, const QString &csvPath, int classNo, const QString &className)
{
    ImportPreviewController preview(csvPath, ImportItemsForStudent().allImportItems(), parent);
    preview.setWindowTitle(QStringLiteral("Student Importing Preview"));
    // The preview foresees the keypad numbers the import gives from the class as it stands.
    const Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    // Without an app delegate, the importer's default limit stands in for the configured one, and
    // the preview and the import both use it.
    const int most = app ? app->maxStudentNumberAllowed() : RosterImporter::kMostStudentsByDefault;
    QString unreadable;
    // unreadable is filled when the class's students cannot be read, and the preview is told so
    // along with the students it could read.
    const QList<StudentEntity> inClass = RosterRecords::classStudents(classNo, &unreadable);
    preview.setClassToImportInto(inClass, most, unreadable);
    preview.setImport([&] {
        ImportToDatabaseController import(&preview);
        import.setImportMode(0);
        import.setMaxStudentNumberAllowed(most);
        import.setClassNoToImport(classNo, className);
        import.setResultDataOfStudents(preview.resultData());
        import.setReplacements(preview.state().replacements());
        import.exec();
        // An empty failure text is the only success test; records listed as not imported still
        // count as success.
        return import.importer().failureText().isEmpty();
    });
    return preview.exec() == 1;
}

bool importTeachers(QWidget *parent, const QString &csvPath)
{
    ImportPreviewController preview(csvPath, ImportItemsForTeacher().allImportItems(), parent);
    preview.setWindowTitle(QStringLiteral("Teacher Importing Preview"));
    preview.setImport([&] {
        ImportToDatabaseController import(&preview);
        import.setImportMode(1);
        import.setResultDataOfTeachers(preview.resultData());
        import.setReplacements(preview.state().replacements());
        import.exec();
        return import.importer().failureText().isEmpty();
    });
    return preview.exec() == 1;
}

} // namespace ImportWindows
