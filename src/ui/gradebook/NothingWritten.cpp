/*
 * Builds the informative text: a reason FileVersions::isChangedText recognises goes whole to
 * PollixAlert::refusedSave, and any other reason is cut into sentences and followed by the advice
 * in again.
 */
#include "NothingWritten.h"

#include "platform/disk/FileVersions.h"
#include "ui/controls/PollixAlert.h"

QString NothingWritten::informativeText(const QString &why, const QString &again)
{
    return FileVersions::isChangedText(why) ? PollixAlert::refusedSave(why)
                                            : PollixAlert::sentences(why) + QLatin1Char(' ') + again;
}
