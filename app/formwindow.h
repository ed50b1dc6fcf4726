#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <functional>

// The window of a screen: fixed size and place, its background picture drawn
// unscaled from the top-left corner, and the frame the layout asks for.
class FormWindow : public QWidget {
    Q_OBJECT
public:
    enum class Frame {
        FixedDialog, // title bar with a close box only
        None,        // borderless
    };

    // rect is the client area in pixels, from the top-left corner of the screen.
    FormWindow(const QString &caption, Frame frame, const QRect &rect);

    void setBackgroundPicture(const QString &resource);
    void setBackgroundColour(const QColor &colour);
    const QPixmap &backgroundPicture() const { return m_picture; }

    // What the title bar's close box does; without it a close request is ignored.
    void setCloseAction(std::function<void()> action) { m_closeAction = std::move(action); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPixmap m_picture;
    std::function<void()> m_closeAction;
};
