#include "KeysBack.h"

#include "ProposedText.h"
#include "WindowOwner.h"

#include "platform/desktop/WindowStacking.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <algorithm>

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

// The selection's fixed end: the cursor itself without a selection.
int anchorOf(const QLineEdit *line)
{
    const int cursor = line->cursorPosition();
    return !line->hasSelectedText()             ? cursor
           : cursor == line->selectionStart() ? line->selectionEnd()
                                              : line->selectionStart();
}

void noteWhereLeft(QLineEdit *line)
{
    if (line)
        line->setProperty(kLeftAt, QVariantList{line->text(), anchorOf(line), line->cursorPosition()});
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

// Sees the keys to the window under a window that the answer to its question ended (Yes on "Are
// you sure to quit without saving?"). A window manager hands them from the question to that
// window, going too, and then, the window under having been blocked by it, may give them to no
// window at all, telling Qt nothing or, at times, that they are on the window under: typing and
// Alt reached nothing. So the X server is asked where they are; while it sends them to no window,
// the window under asks for them, until it has held them for a while after the window manager
// took in that the window went. The teacher in another window or program, or a window opened
// over the window under, ends the following.
class KeysToWindowUnder : public QObject
{
public:
    static void follow(QWidget *under, unsigned long gone)
    {
        // A window of a run that takes no keys has them passed on by the run's own stand. By name:
        // findChild casts through the meta-object, which a class without Q_OBJECT shares with
        // every other child.
        if (under && under->windowHandle() && !under->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus)
            && !under->findChild<QObject *>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
            new KeysToWindowUnder(under, gone);
    }

private:
    static constexpr char kName[] = "pollixKeysToWindowUnder";
    static constexpr int kLookMs = 50;
    static constexpr int kAskAgainMs = 250;
    static constexpr int kHeldMs = 500;
    static constexpr int kLongestMs = 30000;

    KeysToWindowUnder(QWidget *under, unsigned long gone) : QObject(under), m_under(under), m_gone(gone)
    {
        setObjectName(QLatin1String(kName));
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeysToWindowUnder::look);
        connect(&m_looks, &QTimer::timeout, this, &KeysToWindowUnder::look);
        m_looks.start(kLookMs);
        look();
    }

    void look()
    {
        QWindow *window = m_under->windowHandle();
        const QWidget *modal = QApplication::activeModalWidget();
        if (!window || !m_under->isVisible() || (modal && modal != m_under) || m_longest.hasExpired()) {
            end();
            return;
        }
        const WindowStacking::Keys keys = WindowStacking::keysAt(window);
        if (keys == WindowStacking::Keys::NoServer || keys == WindowStacking::Keys::Elsewhere) {
            end();
            return;
        }
        if (keys == WindowStacking::Keys::OnWindow && QGuiApplication::focusWindow() == window) {
            if (!m_held.isValid())
                m_held.start();
            if (m_held.elapsed() >= kHeldMs && !WindowStacking::listedByWindowManager(m_gone))
                end();
            return;
        }
        m_held.invalidate();
        if (m_askedAgain.hasExpired()) {
            WindowStacking::activate(window);
            m_askedAgain.setRemainingTime(kAskAgainMs);
        }
    }

    void end()
    {
        m_looks.stop();
        disconnect(qApp, nullptr, this, nullptr);
        deleteLater();
    }

    QWidget *m_under;
    unsigned long m_gone;
    QTimer m_looks;
    QElapsedTimer m_held;
    QDeadlineTimer m_askedAgain{0};
    QDeadlineTimer m_longest{kLongestMs};
};

// The answer may end the window (Yes on "Are you sure to quit without saving?"): whether it did
// is known once the answer has been acted on.
void followKeysIfEnded(QWidget *window)
{
    QPointer<QWidget> under = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const unsigned long gone = window->windowHandle() ? (unsigned long)window->windowHandle()->winId() : 0;
    QTimer::singleShot(0, qApp, [window = QPointer<QWidget>(window), under, gone] {
        if (window && window->isVisible())
            return;
        KeysToWindowUnder::follow(under && under->isVisible() ? under.data() : WindowOwner::front(), gone);
    });
}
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
    followKeysIfEnded(m_window);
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

KeysBack::Spot KeysBack::spotIn(QWidget *window)
{
    Spot spot;
    QWidget *field = window ? window->focusWidget() : nullptr;
    if (!field || !isField(field))
        field = lastField(window);
    spot.field = field;
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        // Left for a click, as noted then: the click clears the selection as the keys go.
        const QVariantList leftAt = line->property(kLeftAt).toList();
        const bool noted = !line->hasFocus() && leftAt.size() == 3 && leftAt.at(0).toString() == line->text();
        spot.cursor = noted ? leftAt.at(2).toInt() : line->cursorPosition();
        spot.anchor = noted ? leftAt.at(1).toInt() : anchorOf(line);
    } else if (auto *text = qobject_cast<QTextEdit *>(field)) {
        spot.cursor = text->textCursor().position();
        spot.anchor = text->textCursor().anchor();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field)) {
        spot.cursor = plain->textCursor().position();
        spot.anchor = plain->textCursor().anchor();
    }
    return spot;
}

void KeysBack::putBack(const Spot &spot)
{
    const auto inText = [&spot](auto *edit) {
        QTextCursor cursor = edit->textCursor();
        const int end = edit->document()->characterCount() - 1;
        cursor.setPosition(std::clamp(spot.anchor, 0, end));
        cursor.setPosition(std::clamp(spot.cursor, 0, end), QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    };
    if (auto *line = qobject_cast<QLineEdit *>(spot.field.data())) {
        const int end = int(line->text().size());
        const int anchor = std::clamp(spot.anchor, 0, end);
        line->setSelection(anchor, std::clamp(spot.cursor, 0, end) - anchor);
    } else if (auto *text = qobject_cast<QTextEdit *>(spot.field.data()))
        inText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(spot.field.data()))
        inText(plain);
}
