#pragma once

#include <QRect>
#include <QString>

// Layouts are given in twips; 15 twips make one pixel at 96 dots per inch.
constexpr int tw(int twips) { return twips / 15; }

inline QRect twRect(int left, int top, int width, int height)
{
    return QRect(tw(left), tw(top), tw(width), tw(height));
}

// A control as its layout gives it: named after the layout's name, at its place.
template <class Control>
Control *laidOut(Control *control, const char *name, const QRect &rect)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(rect);
    return control;
}
