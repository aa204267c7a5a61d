#pragma once

#include "ui/controls/ProgressControl.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <string>

// The progress windows shown while it lives, each as it said when it went: "text | count" (the
// count "" where none was told). With hold, each step waits for its window to come (as a step
// longer than the wait before one does), however quick it is here.
class ProgressWindows : public QObject
{
public:
    explicit ProgressWindows(bool hold = true)
    {
        ProgressControl::holdWorkUntilShownForTesting(hold);
        qApp->installEventFilter(this);
    }
    ~ProgressWindows() override { ProgressControl::holdWorkUntilShownForTesting(false); }

    // Windows gone so far, one a line.
    std::string said() const { return m_said.join(QLatin1Char('\n')).toStdString(); }
    // Windows shown so far, gone or not (read from any thread).
    int shown() const { return m_shown.load(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<ProgressControl *>(watched);
        if (window && event->type() == QEvent::Show)
            ++m_shown;
        if (window && event->type() == QEvent::Hide)
            m_said << window->progressText->text() + QStringLiteral(" | ") +
                          (window->progressCount->isVisibleTo(window) ? window->progressCount->text() : QString());
        return false;
    }

private:
    QStringList m_said;
    std::atomic<int> m_shown{0};
};
