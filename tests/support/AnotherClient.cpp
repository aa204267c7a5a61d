#include "AnotherClient.h"

#include <string>

// Xlib last: its macros (None, Bool, Status, ...) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

AnotherClient::AnotherClient() : m_display(XOpenDisplay(nullptr)) {}

AnotherClient::~AnotherClient()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool AnotherClient::resizeScreen(const QSize &size)
{
    XRRScreenResources *res = m_display ? XRRGetScreenResources(m_display, DefaultRootWindow(m_display)) : nullptr;
    if (!res || res->noutput < 1 || res->ncrtc < 1)
        return false;
    RROutput output = res->outputs[0];
    RRMode mode = 0;
    for (int i = 0; i < res->nmode; ++i)
        if (QSize(int(res->modes[i].width), int(res->modes[i].height)) == size)
            mode = res->modes[i].id;
    if (!mode) {
        // A mode of that size for the output, as a projector's driver lists it.
        std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height());
        XRRModeInfo info{};
        info.width = info.hTotal = size.width();
        info.height = info.vTotal = size.height();
        info.dotClock = 60ul * size.width() * size.height();
        info.name = name.data();
        info.nameLength = name.size();
        mode = XRRCreateMode(m_display, DefaultRootWindow(m_display), &info);
        XRRAddOutputMode(m_display, output, mode);
    }
    // As xrandr does it: the output off while the screen is smaller than what it shows.
    const int screen = DefaultScreen(m_display);
    XGrabServer(m_display);
    XRRSetCrtcConfig(m_display, res, res->crtcs[0], CurrentTime, 0, 0, 0, RR_Rotate_0, nullptr, 0);
    XRRSetScreenSize(m_display, DefaultRootWindow(m_display), size.width(), size.height(),
                     DisplayWidthMM(m_display, screen) * size.width() / DisplayWidth(m_display, screen),
                     DisplayHeightMM(m_display, screen) * size.height() / DisplayHeight(m_display, screen));
    const bool set = XRRSetCrtcConfig(m_display, res, res->crtcs[0], CurrentTime, 0, 0, mode, RR_Rotate_0, &output, 1) == RRSetConfigSuccess;
    XUngrabServer(m_display);
    XSync(m_display, False);
    XRRFreeScreenResources(res);
    return set;
}

bool AnotherClient::hasKeys()
{
    if (!m_display)
        return false;
    if (!m_window) {
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 120, 160, 320, 200, 0, 0, 0xffffff);
        XMapWindow(m_display, m_window);
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    // The window manager takes no request for a window it has not framed yet: asked again.
    if (focus != m_window && m_asked.hasExpired()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_window;
        event.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from the user (a pager, a click on a task bar)
        XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(m_display);
        m_asked.setRemainingTime(250);
    }
    return focus == m_window;
}
