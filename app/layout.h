#pragma once

#include <QRect>

// Layouts are given in twips; 15 twips make one pixel at 96 dots per inch.
constexpr int tw(int twips) { return twips / 15; }

inline QRect twRect(int left, int top, int width, int height)
{
    return QRect(tw(left), tw(top), tw(width), tw(height));
}
