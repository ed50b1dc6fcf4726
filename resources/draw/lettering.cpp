/*
 * Sets up the CJK fonts the pictures use and writes text through the shared QPainter, recording
 * each piece of text with its integer bounding box in m_blocks, which blocks() hands out. centred
 * measures ink as well as advance, so its box covers every drawn pixel. paragraph draws the lead
 * in its own font, lets QTextLayout wrap the rest beside it, and records the union of the lead's
 * and each line's box as one block.
 */
#include "draw.h"

#include <QFontMetricsF>
#include <QJsonObject>
#include <QTextLayout>

namespace draw {

namespace {
QFont cjk(const char *family, qreal pixels, bool bold)
{
    QFont f(QString::fromLatin1(family));
    // The size is rounded to whole pixels: sans(15.6) asks for 16 px.
    f.setPixelSize(qRound(pixels));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}
} // namespace

QFont sans(qreal pixels, bool bold) { return cjk("Noto Sans CJK SC", pixels, bold); }
QFont serif(qreal pixels, bool bold) { return cjk("Noto Serif CJK SC", pixels, bold); }

void Lettering::record(const QString &text, const QRectF &rect)
{
    // toAlignedRect rounds outwards, so the recorded box never falls short of the drawn text.
    const QRect r = rect.toAlignedRect();
    m_blocks.append(QJsonObject{{QStringLiteral("text"), text},
                                {QStringLiteral("rect"), QJsonArray{r.x(), r.y(), r.width(), r.height()}}});
}

qreal Lettering::centred(const QFont &font, qreal centreX, qreal y, const QString &text)
{
    const QFontMetricsF fm(font);
    // The ink of every glyph lies within ascent + descent and the advance
    // widened by the bearings.
    const QRectF ink = fm.boundingRect(text);
    // The box spans the wider of the advance and the ink's right edge, plus any overhang left of
    // the origin: advance 100, ink from -1 to 102 gives width 103.
    const qreal width = qMax(fm.horizontalAdvance(text), ink.right()) - qMin<qreal>(0, ink.left());
    const QRectF rect(centreX - width / 2, y, width, fm.ascent() + fm.descent());
    m_p.setFont(font);
    m_p.setPen(colour::lettering);
    // The pen starts right of the box's left edge by that overhang, so ink on the left begins
    // exactly at rect.left().
    m_p.drawText(QPointF(rect.left() - qMin<qreal>(0, ink.left()), y + fm.ascent()), text);
    record(text, rect);
    return rect.bottom();
}

qreal Lettering::paragraph(const QFont &leadFont, const QString &lead, const QFont &font, qreal x,
                           qreal y, qreal width, qreal lineGap, const QString &text)
{
    m_p.setPen(colour::lettering);
    const QFontMetricsF leadMetrics(leadFont);
    // An empty lead gives an indent of 0, so the text starts at x.
    const qreal indent = leadMetrics.horizontalAdvance(lead);
    if (!lead.isEmpty()) {
        m_p.setFont(leadFont);
        m_p.drawText(QPointF(x, y + leadMetrics.ascent()), lead);
    }

    // A newline in the text is a line break of our own choosing.
    QString laidOut = text;
    // QChar::LineSeparator makes QTextLayout break the line at that point.
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const QFontMetricsF fm(font);
    qreal lineY = 0;
    // The union starts from the lead's box, so the lead counts even when the text makes no lines.
    QRectF ink(x, y, indent, leadMetrics.ascent() + leadMetrics.descent());
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width - indent);
        line.setPosition(QPointF(indent, lineY));
        // Each line's box uses its height only; the lineGap added below never enters the union, so
        // the returned bottom ends at the last line's own bottom.
        ink |= QRectF(x + indent, y + lineY, line.naturalTextWidth(), line.height());
        lineY += line.height() + lineGap;
    }
    layout.endLayout();
    layout.draw(&m_p, QPointF(x, y));
    // The recorded text drops the newlines and keeps the lead in front.
    record(lead + QString(text).remove(QLatin1Char('\n')), ink);
    return ink.bottom();
}

} // namespace draw
