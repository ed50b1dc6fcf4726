#include "app/picturebutton.h"

#include <QMouseEvent>
#include <QPainter>

PictureButton::PictureButton(const QString &picture, QWidget *parent)
    : QAbstractButton(parent), m_picture(picture)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(m_picture.size());
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The button is not pressed, so the release that follows clicks nothing.
    event->accept();
}
