#include "ProgressControl.h"

#include "KeysBack.h"
#include "WindowOwner.h"

#include "platform/base/PostedCalls.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

ProgressControl::ProgressControl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProgressControl"));
    setWindowTitle(QStringLiteral("Pollix"));
    // The status level: above the program's other windows.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setRange(0, 100);
    progress->setValue(0);
    progressText = new QLabel(this);
    progressText->setObjectName(QStringLiteral("progressText"));
    progressText->setWordWrap(true);
    progressText->hide();
    progressCount = new QLabel(this);
    progressCount->setObjectName(QStringLiteral("progressCount"));
    progressCount->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(progressText);
    layout->addWidget(progress);
    layout->addWidget(progressCount);
    setMinimumWidth(360);
    resize(360, 60);
}

void ProgressControl::showProgress(int step)
{
    // The window of runWithProgress goes when its work is done, which may go on after its last
    // step: taken away before, it would let the clicks meant to wait through to other windows.
    if (m_maxValue <= 1) {
        if (!m_heldOpen)
            close();
        return;
    }
    progress->setRange(0, 100);
    progress->setValue(int((qint64(step) * 100) / m_maxValue));
    progressCount->setText(tr("%1 of %2").arg(step).arg(m_maxValue));
    progressCount->show();
    // Drawn at once: the caller keeps the event loop busy while it works.
    progress->repaint();
    progressCount->repaint();
    if (step == m_maxValue && !m_heldOpen)
        close();
}

namespace {
bool g_holdUntilShown = false;
bool g_onCallersThread = false;
} // namespace

void ProgressControl::workOnCallersThreadForTesting(bool inline_)
{
    g_onCallersThread = inline_;
}

void ProgressControl::holdWorkUntilShownForTesting(bool hold)
{
    g_holdUntilShown = hold;
}

void ProgressControl::reject()
{
    if (!m_heldOpen)
        QDialog::reject();
}

bool ProgressControl::runWithProgress(QWidget *parent, const std::function<bool(const Progress &)> &work,
                                      const QString &text)
{
    if (g_onCallersThread)
        return work([](int, int) {});
    // Not parent's child: parent is disabled meanwhile, and a child would look disabled too.
    ProgressControl window;
    window.setWindowModality(Qt::ApplicationModal);
    if (!text.isEmpty()) {
        window.progressText->setText(text);
        window.progressText->show();
        window.resize(420, window.sizeHint().height());
    }
    // Busy until work tells how far it is; some work (a wait) never does.
    window.progress->setRange(0, 0);
    window.m_heldOpen = true;
    QEventLoop loop;
    PostedCalls fromWorker;
    std::atomic<int> shown{-1};
    // Called on the worker: hands the step to the window's thread when it changes what is shown.
    const Progress report = [&window, &shown, &fromWorker](int done, int total) {
        const int percent = total > 0 ? int((qint64(done) * 100) / total) : 100;
        if (shown.exchange(percent) == percent && done != total)
            return;
        fromWorker.post([&window, done, total] {
            window.setMaxValue(total);
            window.showProgress(done);
        });
    };
    bool result = false;
    bool finished = false;
    // A test's step, however quick, lasts until its window is up.
    std::mutex shownMutex;
    std::condition_variable shownChanged;
    bool windowUp = !g_holdUntilShown;
    std::thread worker([&] {
        {
            std::unique_lock lock(shownMutex);
            shownChanged.wait(lock, [&] { return windowUp; });
        }
        result = work(report);
        // Queued behind the last step, so every step is shown before the loop ends.
        fromWorker.post([&loop, &finished] {
            finished = true;
            loop.quit();
        });
    });
    // The clicks and keys of the first moments wait (they are not lost) while the windows are
    // drawn; a quick step ends here.
    QTimer::singleShot(kShowAfterMs, &window, [&loop] { loop.quit(); });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    const bool wasEnabled = parent && parent->isEnabled();
    std::optional<KeysBack> keys;
    if (!finished) {
        keys.emplace(parent ? parent->window() : WindowOwner::front(&window));
        if (parent) {
            parent->setEnabled(false);
            window.move(parent->window()->frameGeometry().center() - window.rect().center());
        }
        // Over whatever the teacher is on, a run's windows included, as a window opened now stands.
        window.winId();
        if (QWidget *owner = WindowOwner::front(&window); owner && owner->windowHandle())
            window.windowHandle()->setTransientParent(owner->windowHandle());
        window.show();
        {
            const std::lock_guard lock(shownMutex);
            windowUp = true;
        }
        shownChanged.notify_all();
        loop.exec();
    }
    worker.join();
    if (parent)
        parent->setEnabled(wasEnabled);
    window.m_heldOpen = false;
    window.close();
    if (keys)
        keys->giveBack();
    return result;
}
