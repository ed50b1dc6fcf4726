#pragma once

// The drawing program that makes the program's pictures. It is run by hand
// (cmake --build <dir> --target draw-pictures) and its output is committed.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace draw {

// Colours shared by several pictures.
namespace colour {
inline const QColor wall(252, 228, 236);
inline const QColor band(238, 146, 178);
inline const QColor floor(168, 16, 50);
inline const QColor floorLine(136, 8, 38);
inline const QColor lettering(74, 20, 52);
inline const QColor labelPink(255, 79, 139);
} // namespace colour

// A cartoon girl in a long gown, standing with her feet at `feet`.
struct Figure {
    QPointF feet;
    qreal height;
    QColor gown;
    QColor hair;
    bool crown = false;
};

// Where the parts of the room go in one picture.
struct Room {
    QSize size;
    qreal zoom = 1;     // size of the ornaments and mouldings
    qreal bandTop = 0;  // darker pink band with white swirls
    qreal bandHeight = 0;
    qreal floorTop = 0; // where the crimson floor begins
    QList<QRectF> rugs; // flower-shaped rugs, drawn in these ellipses
    QList<Figure> figures; // back to front
    bool flowers = false; // a strip of flowers along the bottom edge
};

void drawRoom(QPainter &p, const Room &room);
// Where the room's figures put ink: for each figure, the bounding boxes of
// its ink in bands a few rows high, so that tests can check that no control
// of a screen covers them.
QJsonArray figureRegions(const Room &room);
void drawFigure(QPainter &p, const Figure &f);
void drawRug(QPainter &p, const QRectF &r);
void drawFlower(QPainter &p, QPointF centre, qreal radius, QColor petal);

// A rounded label box in a white frame with a two-character white label, as
// on the start screen's buttons; `fill` paints its inside.
void drawLabelBox(QPainter &p, const QRectF &box, const QBrush &fill, const QString &label);

// Writes text and remembers where it went, so that tests can check that no
// text lies where a window cuts the picture off or a button covers it.
class Lettering {
public:
    explicit Lettering(QPainter &p) : m_p(p) {}

    // One line centred on centreX, its top at y; returns its bottom.
    qreal centred(const QFont &font, qreal centreX, qreal y, const QString &text);
    // A paragraph wrapped within [x, x + width]: `lead` (the number, say) in
    // its own font, the text after it in `font` with its wrapped lines
    // indented to where the text starts; a newline breaks the line there.
    // Returns the bottom.
    qreal paragraph(const QFont &leadFont, const QString &lead, const QFont &font, qreal x,
                    qreal y, qreal width, qreal lineGap, const QString &text);

    QJsonArray blocks() const { return m_blocks; }

private:
    void record(const QString &text, const QRectF &rect);

    QPainter &m_p;
    QJsonArray m_blocks;
};

QFont sans(qreal pixels, bool bold = false);
QFont serif(qreal pixels, bool bold = false);

// The window icon: a red toadstool, 32 x 32, as indices into the standard
// 16-colour palette with 255 for transparent pixels.
QList<QByteArray> toadstool();
// The 16-colour Windows palette, index 0 black to index 15 white.
QList<QColor> windowsPalette();
// The icon file: one 32 x 32 4-bit image with its AND mask, 766 bytes.
QByteArray icoFile(const QList<QByteArray> &pixels);
QImage iconImage(const QList<QByteArray> &pixels);

} // namespace draw
