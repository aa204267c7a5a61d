/*
 * Turns the refusals TakenFolders finds into text, through the wording setWording installed where
 * one is set, else as one line of bare facts per refusal that is not Case::None.
 */
#include "TakenFolderRefusals.h"

#include <QStringList>

#include <atomic>

namespace {
using namespace TakenFolderRefusals;

// Set once at the start, read by whichever thread meets a refusal.
std::atomic<Wording> g_wording{nullptr};

// A path /d/Work, target /mnt/w and detail "no folder" give "/d/Work -> /mnt/w (no folder)"; empty
// parts are left out.
QString facts(const Refusal &r)
{
    QString said = r.path;
    if (!r.target.isEmpty())
        said += QStringLiteral(" -> ") + r.target;
    if (!r.detail.isEmpty())
        said += QStringLiteral(" (") + r.detail + QLatin1Char(')');
    return said;
}
} // namespace

namespace TakenFolderRefusals {

void setWording(Wording wording)
{
    g_wording = wording;
}

QString worded(const QList<Refusal> &found)
{
    // An installed wording gets the whole list, Case::None entries included.
    if (const Wording wording = g_wording.load())
        return wording(found);
    QStringList said;
    for (const Refusal &r : found)
        if (r.what != Case::None)
            said << facts(r);
    return said.join(QLatin1Char('\n'));
}

} // namespace TakenFolderRefusals
