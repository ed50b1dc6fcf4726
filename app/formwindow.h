#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QShowEvent;

// The window of a screen: fixed size and place, its background picture drawn
// unscaled from the top-left corner, and the frame the layout asks for.
class FormWindow : public QWidget {
    Q_OBJECT
public:
    enum class Frame {
        FixedDialog, // title bar with a close box only
        None,        // borderless
    };

    // What the window asks of an X11 window manager beyond Qt's window flags:
    // Motif hints (functions and decorations, the fields that flags marks as
    // set) and whether the window stays out of the taskbar.
    struct WindowManagerHints {
        enum : quint32 { Functions = 0x1, Decorations = 0x2 };
        enum : quint32 { FunctionResize = 0x2, FunctionMove = 0x4, FunctionMinimize = 0x8,
                         FunctionMaximize = 0x10, FunctionClose = 0x20 };
        enum : quint32 { DecorBorder = 0x2, DecorTitle = 0x8 };
        quint32 flags = 0;
        quint32 functions = 0;
        quint32 decorations = 0;
        bool skipTaskbar = false;
    };
    static WindowManagerHints windowManagerHints(Frame frame);

    // rect is the client area in pixels, from the top-left corner of the screen.
    FormWindow(const QString &caption, Frame frame, const QRect &rect);

    Frame frame() const { return m_frame; }
    WindowManagerHints windowManagerHints() const { return windowManagerHints(m_frame); }

    void setBackgroundPicture(const QString &resource);
    void setBackgroundColour(const QColor &colour);
    const QPixmap &backgroundPicture() const { return m_picture; }

    // What the title bar's close box does; without it a close request is ignored.
    void setCloseAction(std::function<void()> action) { m_closeAction = std::move(action); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Frame m_frame;
    QPixmap m_picture;
    std::function<void()> m_closeAction;
};
