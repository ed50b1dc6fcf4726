// lanxidraw OUTPUT_FOLDER
// Draws the program's pictures into OUTPUT_FOLDER (resources/pictures): the
// four backgrounds, the eight button pictures and the window icon, plus
// layout.json, which says where each picture's text and label boxes went.
#include "draw.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

using namespace draw;

namespace {

// The start screen's picture buttons: their labels and left edges; all are
// 75 x 27 pixels at top 496.
struct ButtonPlace {
    const char *file;
    const char *label;
    int left;
};
const ButtonPlace buttonPlaces[] = {
    {"button1.jpg", "网址", 159}, {"button2.jpg", "朗读", 237}, {"button3.jpg", "词库", 317},
    {"button4.jpg", "开始", 397}, {"button5.jpg", "算命", 476}, {"button6.jpg", "留言", 555},
    {"button7.jpg", "说明", 633}, {"exit.jpg", "退出", 712},
};
constexpr int ButtonTop = 496, ButtonWidth = 75, ButtonHeight = 27;

QDir out;
QJsonObject layout;

void save(const QImage &img, const QString &name, const QJsonObject &extra = {})
{
    QImageWriter writer(out.filePath(name), "jpeg");
    writer.setQuality(92);
    writer.setOptimizedWrite(true);
    if (!writer.write(img)) {
        std::fprintf(stderr, "lanxidraw: cannot write %s: %s\n", qPrintable(writer.fileName()),
                     qPrintable(writer.errorString()));
        std::exit(1);
    }
    QJsonObject entry = extra;
    entry[QStringLiteral("size")] = QJsonArray{img.width(), img.height()};
    layout[name] = entry;
}

QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

Room room(QSize size, qreal bandTop, qreal bandHeight, qreal floorTop)
{
    Room r;
    r.size = size;
    r.bandTop = bandTop;
    r.bandHeight = bandHeight;
    r.floorTop = floorTop;
    return r;
}

// The room as the word bank editor and the quiz show it (623 x 375 of it;
// the about page shows 621 x 373 of its own copy of the room).
// The figures stand where neither screen has a control: the large one between
// the editor's buttons and its grid, below the quiz's options; the small ones
// in the corner below the editor's buttons.
Room roomLayout()
{
    Room r = room(QSize(726, 462), 196, 34, 276);
    r.rugs = {QRectF(380, 296, 150, 46), QRectF(500, 330, 150, 48)};
    r.figures = {
        {QPointF(165, 367), 64, QColor(255, 214, 60), QColor(92, 52, 22), true},
        {QPointF(14, 368), 52, QColor(170, 205, 245), QColor(120, 70, 30)},
        {QPointF(52, 368), 29, QColor(206, 170, 236), QColor(70, 40, 20)},
        {QPointF(88, 368), 29, QColor(170, 230, 190), QColor(140, 80, 35)},
    };
    return r;
}

void drawStartBackground()
{
    QImage img = canvas(808, 602);
    QPainter p(&img);
    Room r = room(img.size(), 356, 30, 428);
    r.rugs = {QRectF(520, 542, 140, 50), QRectF(664, 544, 130, 48)};
    r.flowers = true;
    r.figures = {
        {QPointF(22, 560), 104, QColor(170, 205, 245), QColor(120, 70, 30)},
        {QPointF(96, 586), 268, QColor(255, 214, 60), QColor(92, 52, 22), true},
        {QPointF(42, 592), 96, QColor(206, 170, 236), QColor(70, 40, 20)},
        // Below the picture buttons' row, clear of the first button.
        {QPointF(176, 590), 60, QColor(170, 230, 190), QColor(140, 80, 35)},
    };
    drawRoom(p, r);

    // The usage instructions on the wall, upper middle.
    Lettering text(p);
    const qreal centre = 460;
    qreal y = text.centred(serif(26, true), centre, 34, QStringLiteral("欢迎使用岚溪英语通！")) + 16;
    const QFont lead = sans(16, true), body = sans(16);
    const qreal left = 236, width = 803 - left - 24;
    const QString items[] = {
        QStringLiteral("朗读：把要朗读的文章复制到文本框里，再按“朗读”按钮。"),
        QStringLiteral("词库：可以根据需要添加和删除词库中的单词，\n默认词库是初一英语下册的单词。"),
        QStringLiteral("开始：记单词游戏，让你轻松愉快地记住单词。"),
        QStringLiteral("留言：有什么意见和建议，请到作者的留言板上留言。"),
        QStringLiteral("说明：本软件的其他说明。"),
    };
    int n = 0;
    for (const QString &item : items)
        y = text.paragraph(lead, QStringLiteral("%1. %2").arg(++n).arg(item.left(3)), body, left, y,
                           width, 2, item.mid(3)) + 8;
    y += 10;
    const QFont closing = serif(17, true);
    y = text.centred(closing, centre, y, QStringLiteral("如果你觉得满意，请把它推荐给你的同学；")) + 6;
    text.centred(closing, centre, y, QStringLiteral("如果不满意，请留下你的意见，以便改进。"));

    // The label row under the picture buttons, each box inside its button's place.
    QJsonArray labels;
    for (const ButtonPlace &b : buttonPlaces) {
        const QRectF place(b.left, ButtonTop, ButtonWidth, ButtonHeight);
        drawLabelBox(p, place.adjusted(1, 1, -1, -1), colour::labelPink, QString::fromUtf8(b.label));
        labels.append(QJsonArray{b.left + 1, ButtonTop + 1, ButtonWidth - 2, ButtonHeight - 2});
    }
    p.end();
    save(img, QStringLiteral("main.jpg"),
         {{QStringLiteral("text"), text.blocks()},
          {QStringLiteral("figures"), figureRegions(r)},
          {QStringLiteral("labelBoxes"), labels},
          {QStringLiteral("labelColour"), colour::labelPink.name()}});
}

void drawButtons()
{
    for (const ButtonPlace &b : buttonPlaces) {
        QImage img = canvas(ButtonWidth, ButtonHeight);
        img.fill(colour::floor); // the floor shows at the rounded corners
        QPainter p(&img);
        QLinearGradient shade(0, 0, ButtonWidth, 0);
        shade.setColorAt(0, QColor(255, 112, 0));
        shade.setColorAt(0.55, QColor(255, 170, 20));
        shade.setColorAt(1, QColor(255, 226, 40));
        drawLabelBox(p, QRectF(0, 0, ButtonWidth, ButtonHeight), shade, QString::fromUtf8(b.label));
        p.end();
        save(img, QString::fromLatin1(b.file));
    }
}

void drawRoomBackground()
{
    QImage img = canvas(726, 462);
    QPainter p(&img);
    const Room r = roomLayout();
    drawRoom(p, r);
    p.end();
    save(img, QStringLiteral("room.jpg"), {{QStringLiteral("figures"), figureRegions(r)}});
}

void drawReadAloudBackground()
{
    // Closer in: everything larger, the yellow gown at the lower left and a
    // rug at the lower right. The text box covers most of the screen: the
    // yellow figure stands left of it, the small one between the voice
    // label and the speak button.
    QImage img = canvas(668, 453);
    QPainter p(&img);
    Room r = room(img.size(), 150, 46, 252);
    r.zoom = 1.4;
    r.rugs = {QRectF(410, 292, 240, 84)};
    r.figures = {
        {QPointF(220, 371), 52, QColor(170, 205, 245), QColor(120, 70, 30)},
        {QPointF(20, 306), 72, QColor(255, 214, 60), QColor(92, 52, 22), true},
    };
    drawRoom(p, r);
    p.end();
    save(img, QStringLiteral("readaloud.jpg"), {{QStringLiteral("figures"), figureRegions(r)}});
}

void drawAboutBackground()
{
    QImage img = canvas(726, 462);
    QPainter p(&img);
    // The room of the other screens, its band a little lower to leave the
    // wall to the notes.
    Room r = roomLayout();
    r.bandTop = 224;
    r.floorTop = 296;
    drawRoom(p, r);

    // The page shows 621 x 373 of the picture, and its button covers
    // 288, 328 (75 x 27): the notes stay inside and above it.
    Lettering text(p);
    qreal y = text.centred(serif(26, true), 621 / 2.0, 22, QStringLiteral("使用说明")) + 14;
    const QFont lead = sans(15, true), body = sans(15);
    const qreal left = 186, width = 610 - left;
    y = text.paragraph(lead, QStringLiteral("1. "), body, left, y, width, 3,
                       QStringLiteral("本软件要用电脑上安装的语音库来朗读，默认使用\n"
                                      "espeak-ng 的英语（美国）语音。请先安装语音库\n"
                                      "（例如 espeak-ng 和它的语音数据），否则无法朗读。"))
        + 10;
    text.paragraph(lead, QStringLiteral("2. "), body, left, y, width, 3,
                   QStringLiteral("本软件是免费软件，可以自由复制和传播，\n但不得用于商业用途。"));
    p.end();
    save(img, QStringLiteral("about.jpg"),
         {{QStringLiteral("text"), text.blocks()},
          {QStringLiteral("figures"), figureRegions(r)},
          {QStringLiteral("shown"), QJsonArray{621, 373}},
          {QStringLiteral("button"), QJsonArray{288, 328, 75, 27}}});
}

void drawIcon()
{
    const QList<QByteArray> pixels = toadstool();
    QFile ico(out.filePath(QStringLiteral("icon.ico")));
    if (!ico.open(QIODevice::WriteOnly) || ico.write(icoFile(pixels)) < 0) {
        std::fprintf(stderr, "lanxidraw: cannot write %s\n", qPrintable(ico.fileName()));
        std::exit(1);
    }
    // The desktop entry's icon: the same image as a PNG.
    iconImage(pixels).save(out.filePath(QStringLiteral("lanxi.png")), "png");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: lanxidraw OUTPUT_FOLDER\n");
        return 2;
    }
    for (const char *family : {"Noto Sans CJK SC", "Noto Serif CJK SC"})
        if (!QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            std::fprintf(stderr, "lanxidraw: font %s missing (Debian package fonts-noto-cjk)\n", family);
            return 1;
        }
    out = QDir(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "lanxidraw: cannot make %s\n", argv[1]);
        return 1;
    }

    drawStartBackground();
    drawButtons();
    drawRoomBackground();
    drawReadAloudBackground();
    drawAboutBackground();
    drawIcon();

    QFile json(out.filePath(QStringLiteral("layout.json")));
    if (!json.open(QIODevice::WriteOnly)
        || json.write(QJsonDocument(layout).toJson(QJsonDocument::Indented)) < 0) {
        std::fprintf(stderr, "lanxidraw: cannot write %s\n", qPrintable(json.fileName()));
        return 1;
    }
    return 0;
}
