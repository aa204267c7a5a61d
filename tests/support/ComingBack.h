#pragma once

#include <QTest>
#include <QWidget>

#include <functional>

// The teacher goes to another window and comes back to window: another window is shown and made
// active, meanwhile() runs while it is (a folder answering again, say), then window is made active
// again. False when either activation did not come.
inline bool comeBackTo(QWidget *window, const std::function<void()> &meanwhile = {})
{
    QWidget other;
    other.show();
    other.activateWindow();
    if (!QTest::qWaitForWindowActive(&other))
        return false;
    if (meanwhile)
        meanwhile();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
