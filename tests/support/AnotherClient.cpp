#include "AnotherClient.h"

#include <cstring>
#include <string>

// Xlib last: its macros (None, Bool, Status, ...) clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {
int g_errors = 0;
int countError(Display *, XErrorEvent *)
{
    ++g_errors;
    return 0;
}
} // namespace

AnotherClient::AnotherClient() : m_display(XOpenDisplay(nullptr)) {}

AnotherClient::~AnotherClient()
{
    if (!m_display)
        return;
    if (m_window)
        XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
}

bool AnotherClient::resizeScreen(const QSize &size)
{
    if (!m_display)
        return false;
    const Window root = DefaultRootWindow(m_display);
    XRRScreenResources *res = XRRGetScreenResources(m_display, root);
    if (!res || res->noutput < 1 || res->ncrtc < 1) {
        if (res)
            XRRFreeScreenResources(res);
        return false;
    }
    g_errors = 0;
    XErrorHandler before = XSetErrorHandler(countError);
    RROutput output = res->outputs[0];
    RRCrtc crtc = res->crtcs[0];
    RRMode mode = 0;
    for (int i = 0; i < res->nmode; ++i)
        if (int(res->modes[i].width) == size.width() && int(res->modes[i].height) == size.height())
            mode = res->modes[i].id;
    if (!mode) {
        // A mode of that size for the output, as a projector's driver lists it.
        std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height());
        XRRModeInfo info{};
        info.width = size.width();
        info.height = size.height();
        info.hTotal = size.width();
        info.vTotal = size.height();
        info.dotClock = 60ul * size.width() * size.height();
        info.name = name.data();
        info.nameLength = name.size();
        mode = XRRCreateMode(m_display, root, &info);
        XRRAddOutputMode(m_display, output, mode);
    }
    XRRCrtcInfo *now = XRRGetCrtcInfo(m_display, res, crtc);
    const int mmWidth = DisplayWidthMM(m_display, DefaultScreen(m_display)) * size.width() / DisplayWidth(m_display, DefaultScreen(m_display));
    const int mmHeight = DisplayHeightMM(m_display, DefaultScreen(m_display)) * size.height() / DisplayHeight(m_display, DefaultScreen(m_display));
    // As xrandr does it: the output off while the screen is smaller than what it shows.
    XGrabServer(m_display);
    if (now && (int(now->width) > size.width() || int(now->height) > size.height()))
        XRRSetCrtcConfig(m_display, res, crtc, CurrentTime, 0, 0, 0, RR_Rotate_0, nullptr, 0);
    XRRSetScreenSize(m_display, root, size.width(), size.height(), mmWidth, mmHeight);
    const bool set = XRRSetCrtcConfig(m_display, res, crtc, CurrentTime, 0, 0, mode, RR_Rotate_0, &output, 1) == RRSetConfigSuccess;
    XUngrabServer(m_display);
    XSync(m_display, False);
    XSetErrorHandler(before);
    if (now)
        XRRFreeCrtcInfo(now);
    XRRFreeScreenResources(res);
    return set && g_errors == 0;
}

bool AnotherClient::hasKeys()
{
    if (!m_display)
        return false;
    if (!m_window) {
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 120, 160, 320, 200, 0, 0, 0xffffff);
        XStoreName(m_display, m_window, "Another program");
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    if (focus == m_window)
        return true;
    // The window manager takes no request for a window it has not framed yet: asked again.
    if (m_asked.hasExpired()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_window;
        event.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from the user (a pager, a click on a task bar)
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(m_display);
        m_asked.setRemainingTime(250);
    }
    return false;
}
