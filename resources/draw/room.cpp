/*
 * Paints the room pictures. drawRoom turns on antialiasing, then paints the wall (wallpaper,
 * cornice, band with swirls, wainscot and skirting), then the floor with its boards, rugs and
 * optional flowers, then the figures in list order, so each later figure covers the ones before
 * it. Most sizes scale with Room::zoom. A figure is drawn in its own 100-unit frame with its feet
 * at the origin and then scaled to its height. figureRegions redraws each figure alone on a
 * transparent layer to find where its ink lies. drawLabelBox paints the rounded labels used on the
 * start screen and the buttons.
 */
#include "draw.h"

#include <QJsonArray>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace draw {

namespace {

const QColor white(255, 255, 255);

// A white swirl: a spiral that winds inwards `turns` times, mirrored by `dir`.
QPainterPath spiral(QPointF centre, qreal radius, qreal turns, qreal dir, qreal start)
{
    QPainterPath path;
    // 61 points from t = 0 to 1; the radius shrinks linearly to 15 % of its start (10 becomes
    // 1.5), and dir = -1 winds the other way, mirroring the scroll.
    const int steps = 60;
    for (int i = 0; i <= steps; ++i) {
        const qreal t = qreal(i) / steps;
        const qreal a = start + dir * t * turns * 2 * M_PI;
        const qreal r = radius * (1 - 0.85 * t);
        const QPointF pt(centre.x() + r * qCos(a), centre.y() + r * qSin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    return path;
}

void drawWall(QPainter &p, const Room &room)
{
    const qreal z = room.zoom;
    const qreal w = room.size.width();
    p.fillRect(QRectF(0, 0, w, room.floorTop), colour::wall);

    // A faint pattern of little white diamonds on the wallpaper.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    const qreal step = 34 * z;
    // Odd rows shift by half a step, and columns start at -1 and run one step past the width, so
    // the staggered rows still reach both edges.
    for (int row = 0; row * step < room.bandTop; ++row) {
        for (int col = -1; col * step < w + step; ++col) {
            const QPointF c(col * step + (row % 2) * step / 2, 30 * z + row * step);
            // Diamonds within 14·zoom of the band are skipped to keep clear of its upper moulding:
            // with band top 196 and zoom 1, the row at y = 200 is dropped and the one at 166 is
            // kept.
            if (c.y() > room.bandTop - 14 * z)
                continue;
            QPolygonF d;
            d << c + QPointF(0, -3 * z) << c + QPointF(2.2 * z, 0) << c + QPointF(0, 3 * z)
              << c + QPointF(-2.2 * z, 0);
            p.drawPolygon(d);
        }
    }

    // The cornice: a white moulding along the ceiling with its dentils.
    p.fillRect(QRectF(0, 0, w, 9 * z), white);
    p.fillRect(QRectF(0, 9 * z, w, 1.5 * z), QColor(226, 170, 190));
    p.setBrush(white);
    // Dentils: blocks 5·zoom wide every 10·zoom under the cornice strip.
    for (qreal x = 3 * z; x < w; x += 10 * z)
        p.drawRect(QRectF(x, 10.5 * z, 5 * z, 4 * z));
    p.fillRect(QRectF(0, 14.5 * z, w, 1 * z), QColor(240, 200, 215));

    // The darker band with its white mouldings above and below.
    const qreal top = room.bandTop, bottom = room.bandTop + room.bandHeight;
    p.fillRect(QRectF(0, top, w, room.bandHeight), colour::band);
    // A white strip with a darker line under it for shadow and a pale line about a third of the
    // way down it.
    auto moulding = [&](qreal y, qreal h) {
        p.fillRect(QRectF(0, y, w, h), white);
        p.fillRect(QRectF(0, y + h, w, 1.2 * z), QColor(210, 120, 150));
        p.fillRect(QRectF(0, y + h * 0.35, w, 0.8 * z), QColor(246, 220, 230));
    };
    // The upper moulding ends where the band begins, and the lower one starts where the band ends.
    moulding(top - 5 * z, 5 * z);
    moulding(bottom, 4 * z);

    // White swirl ornaments along the band: pairs of scrolls joined by a wave.
    QPen pen(white, 1.8 * z, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal cy = top + room.bandHeight / 2;
    const qreal r = room.bandHeight * 0.30;
    // For a band 34 high: swirl radius 10.2, one pair of scrolls every 88.4 px, each scroll 1.1
    // radii either side of the pair's centre, and the wave runs from just past one pair to just
    // before the next.
    const qreal period = room.bandHeight * 2.6;
    // Starting at half a period and going a period past the width lets the last wave run off the
    // right edge.
    for (qreal x = period / 2; x < w + period; x += period) {
        p.drawPath(spiral(QPointF(x - r * 1.1, cy), r, 1.3, -1, 0));
        p.drawPath(spiral(QPointF(x + r * 1.1, cy), r, 1.3, 1, M_PI));
        QPainterPath wave;
        wave.moveTo(x + r * 2.1, cy);
        wave.cubicTo(x + period * 0.33, cy - r * 1.2, x + period * 0.5, cy + r * 1.2,
                     x + period - r * 2.1, cy);
        p.drawPath(wave);
        p.setBrush(white);
        p.drawEllipse(QPointF(x + period / 2, cy - r * 0.95), 1.6 * z, 1.6 * z);
        p.drawEllipse(QPointF(x + period / 2, cy + r * 0.95), 1.6 * z, 1.6 * z);
        // The brush goes back to none so the next spirals and wave are stroked, not filled.
        p.setBrush(Qt::NoBrush);
    }

    // Below the band: wainscot panels framed by white mouldings.
    const qreal skirting = 8 * z;
    // Panels sit between the lower moulding plus a gap and the skirting plus a gap; they are drawn
    // only if taller than 8·zoom. For band 196 + 34 and floor 276 at zoom 1, they run from 241 to
    // 262.
    const qreal panelTop = bottom + 4 * z + 7 * z;
    const qreal panelBottom = room.floorTop - skirting - 6 * z;
    if (panelBottom - panelTop > 8 * z) {
        p.setPen(QPen(white, 1.6 * z));
        const qreal panel = 90 * z;
        for (qreal x = 8 * z; x < w; x += panel)
            p.drawRoundedRect(QRectF(x, panelTop, panel - 16 * z, panelBottom - panelTop), 3 * z,
                              3 * z);
    }

    // The skirting board.
    p.fillRect(QRectF(0, room.floorTop - skirting, w, skirting), white);
    p.fillRect(QRectF(0, room.floorTop - skirting, w, 1.2 * z), QColor(230, 190, 205));
    p.fillRect(QRectF(0, room.floorTop - 1.5 * z, w, 1.5 * z), QColor(200, 150, 170));
}

void drawFloor(QPainter &p, const Room &room)
{
    const qreal w = room.size.width(), h = room.size.height();
    const QRectF floor(0, room.floorTop, w, h - room.floorTop);
    p.fillRect(floor, colour::floor);

    // Floorboards running away from the viewer, and their joints.
    p.save();
    p.setClipRect(floor);
    p.setPen(QPen(colour::floorLine, 1.1));
    // The vanishing point lies 2.2 floor depths above the floor's top; each line passes through
    // (x, h) and is stretched 1.6 times so it runs past the bottom, and the clip keeps it on the
    // floor.
    const QPointF vanish(w / 2, room.floorTop - 2.2 * (h - room.floorTop));
    // 61 boards, 46·zoom apart at the bottom edge, centred on the middle.
    for (int i = -30; i <= 30; ++i) {
        const qreal x = w / 2 + i * 46 * room.zoom;
        p.drawLine(vanish, vanish + (QPointF(x, h) - vanish) * 1.6);
    }
    // Joints start 14·zoom below the floor's top, and the gap grows by 1.35 each time (14, 18.9,
    // 25.5 …), so they spread out towards the viewer.
    for (qreal y = room.floorTop + 14 * room.zoom, gap = 14 * room.zoom; y < h; gap *= 1.35, y += gap)
        p.drawLine(QPointF(0, y), QPointF(w, y));
    // The clip ends here; the rugs and flowers are drawn without it.
    p.restore();

    for (const QRectF &rug : room.rugs)
        drawRug(p, rug);

    if (room.flowers) {
        const QColor petals[] = {QColor(255, 255, 255), QColor(255, 236, 130), QColor(250, 200, 220),
                                 QColor(255, 250, 235)};
        int n = 0;
        // Flowers every 37 px from x = 190. The height varies by 0 to 14 px, and odd ones are
        // lifted 12 more: n = 0 sits at h - 22, and n = 1 at h - 27.
        for (qreal x = 190; x < w; x += 37, ++n) {
            const qreal y = h - 22 + ((n * 7) % 5) * 3.5 - ((n % 2) ? 12 : 0);
            // Leave the rugs clear.
            bool onRug = false;
            for (const QRectF &rug : room.rugs)
                onRug |= rug.adjusted(-8, -8, 8, 8).contains(QPointF(x, y));
            if (!onRug)
                drawFlower(p, QPointF(x, y), 7 + (n % 3), petals[n % 4]);
        }
    }
}

QColor darker(const QColor &c, int f = 150) { return c.darker(f); }

} // namespace

void drawRug(QPainter &p, const QRectF &r)
{
    p.save();
    p.translate(r.center());
    // Seen on the floor: a round flower squeezed in height.
    p.scale(r.width() / 2, r.height() / 2);

    // Shadow on the floor.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 6, 30, 120));
    p.drawEllipse(QPointF(0.03, 0.1), 1.0, 0.98);

    const QColor petal(248, 187, 208), petalEdge(226, 120, 160), inner(252, 220, 232);
    QPen edge(petalEdge, 0.025);
    p.setPen(edge);
    p.setBrush(petal);
    const int petals = 8;
    for (int i = 0; i < petals; ++i) {
        p.save();
        // Eight petals 45° apart, each centred 0.58 out with radius 0.42, so their tips reach the
        // rug's edge.
        p.rotate(i * 360.0 / petals);
        p.drawEllipse(QPointF(0.58, 0), 0.42, 0.3);
        p.restore();
    }
    p.setBrush(inner);
    p.drawEllipse(QPointF(0, 0), 0.5, 0.5);
    // A ring of small white scallops and a flower at the middle.
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // Sixteen white dots on a circle of radius 0.4.
    for (int i = 0; i < 16; ++i) {
        const qreal a = i * 2 * M_PI / 16;
        p.drawEllipse(QPointF(0.4 * qCos(a), 0.4 * qSin(a)), 0.045, 0.045);
    }
    p.setPen(QPen(petalEdge, 0.02));
    p.setBrush(QColor(244, 160, 192));
    for (int i = 0; i < 6; ++i) {
        p.save();
        // The six middle petals are turned 30° from the axes.
        p.rotate(i * 60.0 + 30);
        p.drawEllipse(QPointF(0.15, 0), 0.13, 0.08);
        p.restore();
    }
    p.setBrush(QColor(255, 236, 150));
    p.drawEllipse(QPointF(0, 0), 0.07, 0.07);
    p.restore();
}

void drawFlower(QPainter &p, QPointF c, qreal radius, QColor petal)
{
    p.save();
    p.setPen(QPen(QColor(40, 120, 60), 1.2));
    p.setBrush(QColor(70, 160, 80));
    // Two leaves.
    p.drawEllipse(QRectF(c.x() - radius * 1.9, c.y() + radius * 0.2, radius * 1.3, radius * 0.6));
    p.drawEllipse(QRectF(c.x() + radius * 0.6, c.y() + radius * 0.1, radius * 1.3, radius * 0.6));
    p.setPen(QPen(petal.darker(125), 0.8));
    p.setBrush(petal);
    for (int i = 0; i < 5; ++i) {
        // Five petals 72° apart, the first pointing straight up.
        const qreal a = -M_PI / 2 + i * 2 * M_PI / 5;
        p.drawEllipse(QPointF(c.x() + radius * 0.55 * qCos(a), c.y() + radius * 0.55 * qSin(a)),
                      radius * 0.5, radius * 0.5);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 180, 40));
    p.drawEllipse(c, radius * 0.32, radius * 0.32);
    p.restore();
}

void drawFigure(QPainter &p, const Figure &f)
{
    p.save();
    p.translate(f.feet);
    // A figure 64 high is scaled by 0.64; the crown's tip at -105 lands 67.2 px above the feet.
    const qreal s = f.height / 100; // the figure is drawn 100 units high
    p.scale(s, s);
    // The pen is 1.32 px on screen but at least 0.9 units: height 29 gives about 4.55 units;
    // height 268 gives 0.9 units, about 2.4 px.
    const qreal line = qMax(0.9, 1.1 / s * 1.2) ;

    const QColor skin(255, 226, 200), skinEdge(196, 140, 110);
    const QColor gownEdge = darker(f.gown, 160);

    // Shadow on the floor.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 0, 24, 110));
    p.drawEllipse(QPointF(3, 0), 30, 4);

    // Long hair behind the head and shoulders.
    p.setPen(QPen(darker(f.hair, 140), line));
    p.setBrush(f.hair);
    // The back hair is drawn first so the gown, sleeves and head cover it.
    QPainterPath hairBack;
    hairBack.moveTo(-11, -92);
    hairBack.cubicTo(-16, -80, -15, -70, -12, -64);
    hairBack.lineTo(12, -64);
    hairBack.cubicTo(15, -70, 16, -80, 11, -92);
    hairBack.closeSubpath();
    p.drawPath(hairBack);

    // The gown: a bell from the waist to the floor.
    QPainterPath gown;
    gown.moveTo(-7, -62);
    gown.cubicTo(-11, -44, -26, -22, -27, -4);
    // A scalloped hem.
    const int scallops = 6;
    // Six scallops 9 units wide across the hem from -27 to 27, each bulging to y = 1.5, just below
    // the feet.
    for (int i = 0; i < scallops; ++i) {
        const qreal x0 = -27 + 54.0 * i / scallops, x1 = -27 + 54.0 * (i + 1) / scallops;
        gown.quadTo((x0 + x1) / 2, 1.5, x1, -4);
    }
    gown.cubicTo(26, -22, 11, -44, 7, -62);
    gown.closeSubpath();
    // The gown is lighter on the left and darker on the right, lit from the left.
    QLinearGradient shade(-27, 0, 27, 0);
    shade.setColorAt(0, f.gown.lighter(112));
    shade.setColorAt(0.6, f.gown);
    shade.setColorAt(1, f.gown.darker(118));
    p.setPen(QPen(gownEdge, line));
    p.setBrush(shade);
    p.drawPath(gown);

    // Folds and a trim above the hem.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(gownEdge, line * 0.9, Qt::SolidLine, Qt::RoundCap));
    // Three folds fan out from near the waist to the hem.
    for (qreal x : {-9.0, 0.0, 9.0}) {
        QPainterPath fold;
        fold.moveTo(x * 0.25, -56);
        fold.quadTo(x * 0.8, -30, x * 1.5, -5);
        p.drawPath(fold);
    }
    p.setPen(QPen(f.gown.lighter(135), 2.2, Qt::SolidLine, Qt::RoundCap));
    QPainterPath trim;
    trim.moveTo(-24, -9);
    trim.quadTo(0, -5, 24, -9);
    p.drawPath(trim);

    // Bodice and waist ribbon.
    QPainterPath bodice;
    bodice.moveTo(-8.5, -77);
    bodice.quadTo(0, -73, 8.5, -77);
    bodice.lineTo(7, -62);
    bodice.lineTo(-7, -62);
    bodice.closeSubpath();
    p.setPen(QPen(gownEdge, line));
    p.setBrush(f.gown.darker(106));
    p.drawPath(bodice);
    p.setBrush(f.gown.lighter(140));
    p.drawRoundedRect(QRectF(-7.5, -64, 15, 3.2), 1.5, 1.5);

    // Neck.
    p.setPen(QPen(skinEdge, line * 0.8));
    p.setBrush(skin);
    p.drawRect(QRectF(-2.2, -80, 4.4, 5));

    // Puffed sleeves, arms and hands folded at the waist.
    p.setPen(QPen(skinEdge, line * 0.8));
    QPainterPath arms;
    arms.moveTo(-10, -73);
    arms.quadTo(-13, -64, -3, -61);
    arms.moveTo(10, -73);
    arms.quadTo(13, -64, 3, -61);
    p.setBrush(Qt::NoBrush);
    // Each arm is stroked twice, wide in the edge colour and then narrower in skin, which leaves
    // an outline.
    p.setPen(QPen(skinEdge, 3.6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arms);
    p.setPen(QPen(skin, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arms);
    p.setPen(QPen(skinEdge, line * 0.8));
    p.setBrush(skin);
    p.drawEllipse(QPointF(0, -61), 3.2, 2.4);
    p.setPen(QPen(gownEdge, line));
    p.setBrush(f.gown.lighter(108));
    // The sleeves come after the arms so they cover the arms' upper ends.
    p.drawEllipse(QPointF(-9.5, -75), 5, 4.5);
    p.drawEllipse(QPointF(9.5, -75), 5, 4.5);

    // Head.
    p.setPen(QPen(skinEdge, line));
    p.setBrush(skin);
    p.drawEllipse(QPointF(0, -88), 10, 10.5);

    // Fringe.
    p.setPen(QPen(darker(f.hair, 140), line));
    p.setBrush(f.hair);
    QPainterPath fringe;
    fringe.moveTo(-10.6, -86);
    fringe.cubicTo(-12, -101, 12, -101, 10.6, -86);
    fringe.quadTo(6, -93, 1, -91);
    fringe.quadTo(-4, -94, -6, -90);
    fringe.quadTo(-8, -89, -10.6, -86);
    p.drawPath(fringe);

    // Face: eyes with a shine, cheeks and a smile.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 30, 30));
    p.drawEllipse(QPointF(-3.8, -86.5), 1.5, 2.1);
    p.drawEllipse(QPointF(3.8, -86.5), 1.5, 2.1);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(-3.3, -87.3), 0.55, 0.55);
    p.drawEllipse(QPointF(4.3, -87.3), 0.55, 0.55);
    p.setBrush(QColor(255, 150, 170, 150));
    p.drawEllipse(QPointF(-6.3, -83.2), 2.2, 1.3);
    p.drawEllipse(QPointF(6.3, -83.2), 2.2, 1.3);
    p.setPen(QPen(QColor(190, 60, 80), 0.9, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: 200° to 340° is the lower part of the ellipse, a
    // smile.
    p.drawArc(QRectF(-2.2, -84.5, 4.4, 3), 200 * 16, 140 * 16);

    // A crown for figures that have one, a hair bow in the gown's colour for the others.
    if (f.crown) {
        QPolygonF crown;
        crown << QPointF(-6, -96) << QPointF(-7, -103) << QPointF(-3.5, -99) << QPointF(0, -105)
              << QPointF(3.5, -99) << QPointF(7, -103) << QPointF(6, -96);
        p.setPen(QPen(QColor(190, 130, 0), line));
        p.setBrush(QColor(255, 210, 50));
        p.drawPolygon(crown);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 40, 90));
        p.drawEllipse(QPointF(0, -99.5), 1.2, 1.2);
    } else {
        // A bow in the hair.
        p.setPen(QPen(darker(f.gown, 150), line));
        p.setBrush(f.gown.lighter(110));
        QPolygonF left, right;
        left << QPointF(7, -97) << QPointF(3, -101) << QPointF(3, -93);
        right << QPointF(7, -97) << QPointF(11, -101) << QPointF(11, -93);
        p.drawPolygon(left);
        p.drawPolygon(right);
    }
    p.restore();
}

void drawRoom(QPainter &p, const Room &room)
{
    p.setRenderHint(QPainter::Antialiasing);
    drawWall(p, room);
    drawFloor(p, room);
    for (const Figure &f : room.figures)
        drawFigure(p, f);
}

QJsonArray figureRegions(const Room &room)
{
    // Ink is reported in 6-row bands, figure by figure and top to bottom within each figure; bands
    // with no ink are left out.
    constexpr int band = 6;
    QJsonArray regions;
    for (const Figure &f : room.figures) {
        // Each figure gets its own layer the size of the room, so figures in front don't hide the
        // ink of those behind, and ink beyond the picture's edge is cut off.
        QImage layer(room.size, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        drawFigure(p, f);
        p.end();
        for (int top = 0; top < layer.height(); top += band) {
            QRect ink;
            // The last band is shorter when the height isn't a multiple of 6: at 602 rows, it
            // covers only rows 600 and 601.
            for (int y = top; y < std::min(top + band, layer.height()); ++y)
                for (int x = 0; x < layer.width(); ++x)
                    if (qAlpha(layer.pixel(x, y)) > 0)
                        ink |= QRect(x, y, 1, 1);
            if (!ink.isNull())
                regions.append(QJsonArray{ink.x(), ink.y(), ink.width(), ink.height()});
        }
    }
    return regions;
}

void drawLabelBox(QPainter &p, const QRectF &box, const QBrush &fill, const QString &label)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A label box 25 high gets corners of radius 9.
    const qreal radius = box.height() * 0.36;
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(fill);
    // Inset by 1 so that the 2 px white pen stays inside the box.
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);

    QFont font = sans(14, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(font);
    // A soft shadow keeps the white letters readable on yellow.
    p.setPen(QColor(150, 60, 40, 170));
    // The shadow copy is drawn 0.8 px right and 1 px down, before the white letters that cover it.
    p.drawText(box.translated(0.8, 1), Qt::AlignCenter, label);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, label);
    p.restore();
}

} // namespace draw
