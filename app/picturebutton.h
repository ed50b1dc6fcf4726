#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A button that shows only its picture, at the picture's size: no frame, no
// pressed or hover look, no keyboard focus.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(const QString &picture, QWidget *parent);

    const QPixmap &picture() const { return m_picture; }
    QSize sizeHint() const override { return m_picture.size(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    // A double click is one click: its second press does nothing.
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
};
