#include "WindowStacking.h"

#include <QGuiApplication>
#include <QWindow>

#include <array>

#if QT_CONFIG(xcb)
// Xlib last: its macros (None, Bool, Status, ...) clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

#if QT_CONFIG(xcb)
// The EWMH requests a client sends about its mapped windows.
Display *x11Display()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

void sendToWindowManager(QWindow *window, const char *message, const std::array<long, 4> &data)
{
    Display *display = x11Display();
    if (!display)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window->winId());
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    for (size_t i = 0; i < data.size(); ++i)
        event.xclient.data.l[i] = data[i];
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

// The windows the window manager manages (_NET_CLIENT_LIST); empty without a window manager.
QList<Window> managedWindows(Display *display)
{
    QList<Window> windows;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST", False), 0, 65536,
                           False, XA_WINDOW, &type, &format, &count, &after, &data)
            == Success
        && data && format == 32) {
        const auto *ids = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            windows << Window(ids[i]);
    }
    if (data)
        XFree(data);
    return windows;
}

// The window that holds window on the server; 0 at the root or when the server does not say.
Window parentOf(Display *display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    return parent == root ? 0 : parent;
}

void askWindowManager(QWindow *window, bool above)
{
    Display *display = x11Display();
    if (!display)
        return;
    sendToWindowManager(window, "_NET_WM_STATE",
                        {above ? 1 : 0, // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
                         long(XInternAtom(display, "_NET_WM_STATE_ABOVE", False)),
                         long(XInternAtom(display, "_NET_WM_STATE_STAYS_ON_TOP", False)),
                         1}); // the request comes from an ordinary application
}
#endif

} // namespace

void WindowStacking::setKeepAbove(QWindow *window, bool above)
{
    if (!window)
        return;
    // QWindow::setFlags changes the platform window in place; only QWidget::setWindowFlags
    // recreates it.
    window->setFlag(Qt::WindowStaysOnTopHint, above);
#if QT_CONFIG(xcb)
    if (window->isVisible())
        askWindowManager(window, above);
#endif
}

void WindowStacking::activate(QWindow *window)
{
    if (!window || !window->isVisible())
        return;
    window->requestActivate();
#if QT_CONFIG(xcb)
    // From an ordinary application, its time unknown (CurrentTime), nothing active said.
    sendToWindowManager(window, "_NET_ACTIVE_WINDOW", {1, 0, 0, 0});
#endif
}

WindowStacking::Keys WindowStacking::keysAt(const QWindow *window)
{
#if QT_CONFIG(xcb)
    Display *display = x11Display();
    if (!display)
        return Keys::NoServer;
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    // PointerRoot: to whatever window the pointer is over, which may be the desktop.
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display))
        return Keys::Nowhere;
    if (window && window->handle() && focus == Window(window->winId()))
        return Keys::OnWindow;
    // A window one can type in: a shown one of this program's, or one the window manager manages
    // (another program's), or a window inside either. Without a window manager, any window.
    const QList<Window> managed = managedWindows(display);
    if (managed.isEmpty())
        return Keys::Elsewhere;
    QList<Window> ours;
    for (const QWindow *w : QGuiApplication::allWindows())
        if (w->isVisible() && w->handle())
            ours << Window(w->winId());
    for (Window w = focus; w; w = parentOf(display, w))
        if (managed.contains(w) || ours.contains(w))
            return Keys::Elsewhere;
    return Keys::Nowhere;
#else
    Q_UNUSED(window);
    return Keys::NoServer;
#endif
}

bool WindowStacking::listedByWindowManager(unsigned long id)
{
#if QT_CONFIG(xcb)
    Display *display = x11Display();
    return display && id && managedWindows(display).contains(Window(id));
#else
    Q_UNUSED(id);
    return false;
#endif
}

void WindowStacking::setTransientFor(QWindow *window, QWindow *parent)
{
    if (!window || window == parent)
        return;
    // Written again when nothing changed for Qt: a window manager forgets the tie while the parent
    // is unmapped (a show ended and started again) and learns it anew from the property.
    if (window->transientParent() != parent)
        window->setTransientParent(parent);
#if QT_CONFIG(xcb)
    Display *display = window->isVisible() ? x11Display() : nullptr;
    if (!display)
        return;
    if (parent)
        XSetTransientForHint(display, Window(window->winId()), Window(parent->winId()));
    else
        XDeleteProperty(display, Window(window->winId()), XA_WM_TRANSIENT_FOR);
    XFlush(display);
#endif
}
