/*
 * Reads the data folder and three sub-folders off the registered application delegate, and derives
 * from them the root without its slash and the sub-folders relative to it.
 */
#include "DataFolders.h"

#include "Orvenda_AppDelegate.h"

#include <QDir>

QString DataFolders::dataRoot() const
{
    return QDir::cleanPath(data);
}

QStringList DataFolders::layout() const
{
    const QDir root(data);
    return {root.relativeFilePath(sessions), root.relativeFilePath(pointsOnly), root.relativeFilePath(classes)};
}

DataFolders DataFolders::current()
{
    const Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    if (!app)
        return {};
    return {app->strDataFilePath(), app->strQuizXmlDataFilePath(), app->strCourseGradeFilePath(),
            app->strClassXmlDataFilePath()};
}
