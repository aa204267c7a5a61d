#include "KeysBack.h"

#include "ProposedText.h"
#include "WindowOwner.h"

#include "platform/desktop/WindowStacking.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace {
constexpr char kLastField[] = "pollixLastField";
// Where a line field's cursor and selection were as it lost the keys: its text, the selection's
// fixed end and the cursor. A click elsewhere clears the selection as the keys go.
constexpr char kLeftAt[] = "pollixLeftAt";

bool isField(const QWidget *w)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(w))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    if (const auto *box = qobject_cast<const QComboBox *>(w))
        return box->isEditable();
    return qobject_cast<const QAbstractSpinBox *>(w) != nullptr;
}

bool canTakeKeys(const QWidget *w, const QWidget *window)
{
    return w && w->window() == window && w->isVisible() && w->isEnabled();
}

void noteWhereLeft(QLineEdit *line)
{
    if (!line)
        return;
    const int cursor = line->cursorPosition();
    const int anchor = !line->hasSelectedText()             ? cursor
                       : cursor == line->selectionStart() ? line->selectionEnd()
                                                          : line->selectionStart();
    line->setProperty(kLeftAt, QVariantList{line->text(), anchor, cursor});
}

// Notes on its window each field that takes the keys (a combo box's line passes them on to it).
class FieldFollower : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Seen before the line itself takes it.
        if (event->type() == QEvent::FocusOut)
            noteWhereLeft(qobject_cast<QLineEdit *>(watched));
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (isField(w) || (w->focusProxy() && isField(w->focusProxy())))
                w->window()->setProperty(kLastField, QVariant::fromValue(QPointer<QWidget>(w)));
        }
        return false;
    }
};

void followFields()
{
    qApp->installEventFilter(new FieldFollower(qApp));
}

bool holdsKeys(const QWidget *w)
{
    const QWindow *keys = QGuiApplication::focusWindow();
    return keys && w->windowHandle() == keys;
}

// The window a window that went leaves the keys to: the one it stood over, else the one in front.
QWidget *windowUnder(QWidget *over)
{
    if (over && over->isVisible())
        return over;
    return WindowOwner::front(nullptr);
}

// Sees the keys to the window that was under a window the answer to a question ended. A window
// manager hands them from the question to the window it stood over, which is going too: the keys
// then go nowhere, and Alt or Tab reach no window. So the window under asks for them itself, once
// the question and the window are off the screen, for as long as they are nowhere or on a window
// that went; a window of the program that takes them meanwhile keeps them.
class KeysToWindowUnder : public QObject
{
public:
    static void follow(QWidget *under)
    {
        if (under && !under->findChild<KeysToWindowUnder *>(QString(), Qt::FindDirectChildrenOnly))
            new KeysToWindowUnder(under);
    }

private:
    static constexpr int kLongestMs = 5000;

    explicit KeysToWindowUnder(QWidget *under) : QObject(under), m_under(under)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeysToWindowUnder::look);
        QTimer::singleShot(kLongestMs, this, &QObject::deleteLater);
        look();
    }

    void look()
    {
        if (!m_under->isVisible() || holdsKeys(m_under)) {
            deleteLater();
            return;
        }
        const QWindow *keys = QGuiApplication::focusWindow();
        if (keys && keys->isVisible()) {
            deleteLater();
            return;
        }
        if (auto *modal = QApplication::activeModalWidget(); modal && modal != m_under->window()) {
            deleteLater();
            return;
        }
        WindowStacking::activate(m_under->windowHandle());
    }

    QWidget *m_under;
};
} // namespace

Q_COREAPP_STARTUP_FUNCTION(followFields)

KeysBack::KeysBack(QWidget *window) : m_window(window), m_keys(window ? window->focusWidget() : nullptr)
{
    noteWhereLeft(qobject_cast<QLineEdit *>(m_keys.data()));
}

QWidget *KeysBack::lastField(const QWidget *window)
{
    return window ? window->property(kLastField).value<QPointer<QWidget>>().data() : nullptr;
}

void KeysBack::giveBack()
{
    if (!m_window || !m_window->isVisible())
        return;
    // The answer may end the window (Yes on "Are you sure to quit without saving?"): whether it
    // did is known once the answer has been acted on, after the question is gone.
    QPointer<QWidget> over = m_window->parentWidget() ? m_window->parentWidget()->window() : nullptr;
    QTimer::singleShot(0, qApp, [window = m_window, over] {
        if (!window || !window->isVisible())
            KeysToWindowUnder::follow(windowUnder(over));
    });
    QWidget *keys = m_keys;
    if (!canTakeKeys(keys, m_window) || qobject_cast<QAbstractButton *>(keys)) {
        // A dialog without a field takes them itself, where Return presses its default button as
        // before any button had the keys: not the button that began what was asked, which Return
        // would begin again, nor its first control, where they go when work done meanwhile (the
        // dialog disabled under a progress window) took them from it.
        if (QWidget *field = lastField(m_window); canTakeKeys(field, m_window))
            keys = field;
        else if (qobject_cast<QDialog *>(m_window.data()))
            keys = m_window;
    }
    if (!canTakeKeys(keys, m_window))
        return;
    keys->setFocus(Qt::OtherFocusReason);
    auto *line = qobject_cast<QLineEdit *>(keys);
    if (!line)
        return;
    if (ProposedText::proposes(line)) {
        line->selectAll();
        return;
    }
    // The teacher's own text: the cursor, and the selection, where the teacher left them.
    const QVariantList leftAt = line->property(kLeftAt).toList();
    if (leftAt.size() == 3 && leftAt.at(0).toString() == line->text()) {
        const int anchor = leftAt.at(1).toInt();
        line->setSelection(anchor, leftAt.at(2).toInt() - anchor);
    }
}
