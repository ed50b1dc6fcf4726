#include "app/formwindow.h"

#include "app/pictures.h"

#include <QCloseEvent>
#include <QIcon>
#include <QPainter>

FormWindow::FormWindow(const QString &caption, Frame frame, const QRect &rect)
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
