#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;

// A self-closing progress window ("ProgressControl") for long operations: callers set the number
// of steps, show it, and report steps 1..maxValue; it closes itself at the last step.
class ProgressControl : public QDialog
{
    Q_OBJECT
public:
    explicit ProgressControl(QWidget *parent = nullptr);

    void setMaxValue(int v) { m_maxValue = v; }
    int maxValue() const { return m_maxValue; }
    void showProgress(int step);

    // Steps done so far and in all.
    using Progress = std::function<void(int done, int total)>;
    // How long work of runWithProgress goes on before its window shows: a quicker step shows no
    // window that would flash and go.
    static constexpr int kShowAfterMs = 200;
    // Runs work on a worker thread and returns its result once it has finished. Until work has
    // lasted kShowAfterMs, the program's windows are drawn but the teacher's clicks and keys wait,
    // as they would for work done on the window's own thread; then this window shows its progress
    // over parent (or over the window in front, without one), standing where WindowOwner has a
    // window opened now stand, while parent takes no input; the keys go back where they were once
    // it goes. work may call its Progress as often as it likes (from the worker); the window
    // redraws only when the percentage moves, shows that it is busy until the first step, and
    // counts the steps below the bar. text, when given, says above the bar what is being done.
    static bool runWithProgress(QWidget *parent, const std::function<bool(const Progress &)> &work,
                                const QString &text = {});

    // Tests: the work of runWithProgress begins only once its window has shown (after
    // kShowAfterMs, as for a slow step), so that a quick step's window can be looked at.
    static void holdWorkUntilShownForTesting(bool hold);
    // Tests whose calls a tracer counts thread by thread (it fails a call by its count in the
    // thread that marks the steps): the work of runWithProgress is done on the caller's thread,
    // with no window.
    static void workOnCallersThreadForTesting(bool inline_);

    QProgressBar *progress = nullptr;
    QLabel *progressText = nullptr;
    // "<done> of <total>", hidden until a total above 1 is told.
    QLabel *progressCount = nullptr;

protected:
    // Escape and the close box leave the window of runWithProgress up: it says what keeps the
    // program busy, and goes when that is done.
    void reject() override;

private:
    int m_maxValue = 0;
    bool m_heldOpen = false;
};
