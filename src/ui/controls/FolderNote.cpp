#include "FolderNote.h"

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
}
