#include "app/formwindow.h"

#include "app/pictures.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

bool hasState(xcb_connection_t *c, xcb_window_t window, xcb_atom_t netWmState, xcb_atom_t state)
{
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr);
    bool found = false;
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            found = found || atoms[i] == state;
    }
    std::free(reply);
    return found;
}

// Qt writes its own Motif hints when it creates the native window and adds
// its states to _NET_WM_STATE at the map, keeping what it finds there. So
// both are written here, after the creation and before the map; a window
// that is mapped already gets its state through the window manager.
void askWindowManager(QWidget *window, const FormWindow::WindowManagerHints &hints)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());

    const xcb_atom_t motif = atom(c, "_MOTIF_WM_HINTS");
    const quint32 values[5] = {hints.flags, hints.functions, hints.decorations, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, 5, values);

    if (hints.skipTaskbar) {
        const xcb_atom_t netWmState = atom(c, "_NET_WM_STATE");
        const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
        if (!window->testAttribute(Qt::WA_Mapped)) {
            if (!hasState(c, id, netWmState, skip))
                xcb_change_property(c, XCB_PROP_MODE_APPEND, id, netWmState, XCB_ATOM_ATOM, 32, 1, &skip);
        } else {
            xcb_client_message_event_t event = {};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = id;
            event.type = netWmState;
            event.data.data32[0] = 1; // add
            event.data.data32[1] = skip;
            event.data.data32[3] = 1; // from a normal application
            xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
            xcb_send_event(c, 0, screen->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&event));
        }
    }
    xcb_flush(c);
}

} // namespace

FormWindow::WindowManagerHints FormWindow::windowManagerHints(Frame frame)
{
    // Neither frame can be moved, resized, minimised or maximised; only the
    // fixed dialog has a close box, and with it a title and a border. No
    // screen has a taskbar button.
    WindowManagerHints h;
    h.flags = WindowManagerHints::Functions | WindowManagerHints::Decorations;
    if (frame == Frame::FixedDialog) {
        h.functions = WindowManagerHints::FunctionClose;
        h.decorations = WindowManagerHints::DecorBorder | WindowManagerHints::DecorTitle;
    }
    h.skipTaskbar = true;
    return h;
}

FormWindow::FormWindow(const QString &caption, Frame frame, const QRect &rect) : m_frame(frame)
{
    Qt::WindowFlags flags;
    if (frame == Frame::FixedDialog) {
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                | Qt::WindowCloseButtonHint;
    } else {
        // A tool window keeps out of the taskbar where the window manager honours it.
        flags = Qt::Tool | Qt::FramelessWindowHint;
    }
    setWindowFlags(flags);
    setWindowTitle(caption);
    setWindowIcon(QIcon(pictures::icon));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // geometry() of a top-level window is its client area, inside the frame.
    setGeometry(rect);
    setFixedSize(rect.size());
}

void FormWindow::setBackgroundPicture(const QString &resource)
{
    m_picture = QPixmap(resource);
    update();
}

void FormWindow::setBackgroundColour(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    setAutoFillBackground(true);
}

void FormWindow::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void FormWindow::closeEvent(QCloseEvent *event)
{
    // The runtime alone unloads screens; a close request becomes the screen's
    // own close action, or nothing.
    event->ignore();
    if (m_closeAction)
        m_closeAction();
}

void FormWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        askWindowManager(this, windowManagerHints());
}
