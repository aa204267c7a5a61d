#include "FolderNote.h"

#include <QLayout>

FolderNote::FolderNote(const QString &objectName, QWidget *parent) : QLabel(parent)
{
    setObjectName(objectName);
    setWordWrap(true);
    setStyleSheet(QStringLiteral("color: #b00000;"));
    hide();
}

void FolderNote::say(const QString &lead, const QString &error)
{
    setText(error.isEmpty() ? QString() : lead + QLatin1Char(' ') + error);
    setVisible(!error.isEmpty());
    makeRoom();
}

void FolderNote::sayClassFile(const QString &error)
{
    say(tr("The students cannot be shown: the class file cannot be read."), error);
}

void FolderNote::makeRoom()
{
    // The minimum a window's layout gives it counts a wrapped text as the lines it would take at its
    // own preferred width, not at the width it has: a note that comes or grows while the window
    // shows would squeeze the list under it into what follows. The window grows to hold them.
    QWidget *w = window();
    QLayout *layout = w->layout();
    if (!w->isVisible() || !layout || !layout->hasHeightForWidth())
        return;
    const int needed = layout->minimumHeightForWidth(w->width());
    if (needed > w->height())
        w->resize(w->width(), needed);
}
