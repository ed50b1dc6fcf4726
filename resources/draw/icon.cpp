#include "draw.h"

#include <QPainterPath>
#include <QtEndian>

namespace draw {

namespace {

constexpr int Size = 32;
constexpr char Transparent = char(255);

enum Index { Black = 0, DarkRed = 1, LightGrey = 7, Grey = 8, Red = 9, White = 15 };

void putLE16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

void putLE32(QByteArray &b, quint32 v)
{
    putLE16(b, quint16(v & 0xffff));
    putLE16(b, quint16(v >> 16));
}

} // namespace

QList<QColor> windowsPalette()
{
    return {QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
            QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128), QColor(192, 192, 192),
            QColor(128, 128, 128), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
            QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255)};
}

QList<QByteArray> toadstool()
{
    const QList<QColor> palette = windowsPalette();
    // Drawn without smoothing in palette colours only, so that every pixel
    // maps back to its index exactly.
    QImage img(Size, Size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        // Fills a shape and keeps what follows inside it, until restore().
        auto shape = [&](const QPainterPath &path, const QColor &colour) {
            p.setBrush(colour);
            p.drawPath(path);
            p.save();
            p.setClipPath(path);
        };

        // The stem, flared at its foot, lit from the left.
        QPainterPath stem;
        stem.moveTo(12, 16);
        stem.lineTo(20, 16);
        stem.cubicTo(20, 22, 21, 25, 23, 28);
        stem.quadTo(16, 31.5, 9, 28);
        stem.cubicTo(11, 25, 12, 22, 12, 16);
        stem.closeSubpath();
        shape(stem, palette[LightGrey]);
        p.setBrush(palette[Grey]);
        p.drawEllipse(QRectF(18, 15, 8, 17));
        p.drawRect(QRectF(8, 28.5, 16, 4));
        p.setBrush(palette[White]);
        p.drawRect(QRectF(13, 19, 1, 7));
        p.restore();

        // The gills under the cap.
        p.setBrush(palette[DarkRed]);
        p.drawEllipse(QRectF(6, 13, 20, 6));

        // The cap: a dome, shaded dark red towards its rim and right side.
        QPainterPath cap;
        cap.moveTo(1.5, 16);
        cap.cubicTo(1.5, 5, 9, 1.5, 16, 1.5);
        cap.cubicTo(23, 1.5, 30.5, 5, 30.5, 16);
        cap.quadTo(16, 12.5, 1.5, 16);
        cap.closeSubpath();
        shape(cap, palette[DarkRed]);
        p.setBrush(palette[Red]);
        p.drawEllipse(QRectF(1.5, 1.5, 25.5, 15));
        // White spots, larger towards the top.
        p.setBrush(palette[White]);
        p.drawEllipse(QRectF(5.5, 5, 6, 5));
        p.drawEllipse(QRectF(14, 2.5, 6, 4));
        p.drawEllipse(QRectF(20.5, 7, 6, 5));
        p.drawEllipse(QRectF(11.5, 10.5, 4, 3));
        p.drawEllipse(QRectF(2.5, 11.5, 3, 3));
        p.drawEllipse(QRectF(26.5, 12, 3, 3));
        p.restore();
    }

    QList<QByteArray> rows;
    for (int y = 0; y < Size; ++y) {
        QByteArray row(Size, Transparent);
        for (int x = 0; x < Size; ++x) {
            const QRgb px = img.pixel(x, y);
            if (qAlpha(px) < 128)
                continue;
            const int i = palette.indexOf(QColor(px).toRgb());
            row[x] = char(i < 0 ? Black : i);
        }
        rows << row;
    }

    // The black outline: every opaque pixel that touches a transparent one.
    auto transparent = [&](int x, int y) {
        return x < 0 || y < 0 || x >= Size || y >= Size || rows[y][x] == Transparent;
    };
    QList<QByteArray> outlined = rows;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            if (!transparent(x, y)
                && (transparent(x - 1, y) || transparent(x + 1, y) || transparent(x, y - 1)
                    || transparent(x, y + 1)))
                outlined[y][x] = char(Black);
    return outlined;
}

QImage iconImage(const QList<QByteArray> &pixels)
{
    const QList<QColor> palette = windowsPalette();
    QImage img(Size, Size, QImage::Format_ARGB32);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const char i = pixels[y][x];
            img.setPixel(x, y, i == Transparent ? qRgba(0, 0, 0, 0) : palette[uchar(i)].rgb());
        }
    return img;
}

QByteArray icoFile(const QList<QByteArray> &pixels)
{
    const int xorBytes = Size * Size / 2;  // 4 bits a pixel; rows of 16 bytes
    const int andBytes = Size * Size / 8;  // 1 bit a pixel; rows of 4 bytes
    const int imageBytes = 40 + 16 * 4 + xorBytes + andBytes;

    QByteArray b;
    // ICONDIR: reserved, type 1 (icon), one image.
    putLE16(b, 0);
    putLE16(b, 1);
    putLE16(b, 1);
    // ICONDIRENTRY.
    b.append(char(Size));
    b.append(char(Size));
    b.append(char(16)); // colours
    b.append(char(0));
    putLE16(b, 1); // planes
    putLE16(b, 4); // bits a pixel
    putLE32(b, imageBytes);
    putLE32(b, 6 + 16);
    // BITMAPINFOHEADER: the height counts the image and its mask.
    putLE32(b, 40);
    putLE32(b, Size);
    putLE32(b, Size * 2);
    putLE16(b, 1);
    putLE16(b, 4);
    putLE32(b, 0); // no compression
    putLE32(b, xorBytes + andBytes);
    putLE32(b, 0);
    putLE32(b, 0);
    putLE32(b, 16);
    putLE32(b, 0);
    // The palette, as blue, green, red, 0.
    for (const QColor &c : windowsPalette()) {
        b.append(char(c.blue()));
        b.append(char(c.green()));
        b.append(char(c.red()));
        b.append(char(0));
    }
    // XOR image, bottom row first, two pixels a byte, left pixel high.
    for (int y = Size - 1; y >= 0; --y)
        for (int x = 0; x < Size; x += 2) {
            auto index = [&](int xx) {
                const char i = pixels[y][xx];
                return i == Transparent ? 0 : uchar(i);
            };
            b.append(char((index(x) << 4) | index(x + 1)));
        }
    // AND mask, bottom row first: a set bit is a transparent pixel.
    for (int y = Size - 1; y >= 0; --y)
        for (int x = 0; x < Size; x += 8) {
            uchar bits = 0;
            for (int k = 0; k < 8; ++k)
                if (pixels[y][x + k] == Transparent)
                    bits |= uchar(0x80 >> k);
            b.append(char(bits));
        }
    return b;
}

} // namespace draw
