// The pictures: their formats and sizes, the icon file, the shared pictures,
// the start screen's label row hidden by its buttons, and the about page's
// text kept where the page shows it.
#include "support/fakes.h"

#include "app/formwindow.h"
#include "app/pictures.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QtEndian>

namespace {

// Resolves `relative` under the folder named by LANXI_SOURCE_DIR. When the variable is unset, QDir
// of an empty path is the current directory.
QString sourceFile(const QString &relative)
{
    return QDir(qEnvironmentVariable("LANXI_SOURCE_DIR")).filePath(relative);
}

// Where the drawing program put each picture's text and label boxes.
QJsonObject pictureLayout(const QString &picture)
{
    // Returns an empty object when the layout file cannot be opened or has no entry for `picture`.
    // The checks that follow then fail on missing or empty values.
    QFile f(sourceFile(QStringLiteral("resources/pictures/layout.json")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object().value(picture).toObject();
}

QRect toRect(const QJsonValue &v)
{
    // Takes a JSON array of x, y, width, height. Missing entries read as 0 through toInt.
    const QJsonArray a = v.toArray();
    return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

bool near(QRgb a, const QColor &b, int distance)
{
    // Compares squared RGB distance with `distance` squared, which avoids a square root. For
    // example, with 45 the bound is 2025, so a pixel off by 30 in both red and green (1800) counts
    // as near.
    const int dr = qRed(a) - b.red(), dg = qGreen(a) - b.green(), db = qBlue(a) - b.blue();
    return dr * dr + dg * dg + db * db <= distance * distance;
}

int countNear(const QImage &img, const QRect &area, const QColor &colour)
{
    int n = 0;
    // Both loops run to the rectangle's bottom and right edges inclusive, so every pixel of `area`
    // is counted.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += near(img.pixel(x, y), colour, 45);
    return n;
}

// A small word bank in the program's folder, for the screens that open it.
void makeWordBank(const QString &dir)
{
    {
        // Uses its own named connection so that it does not touch the program's default one. The
        // inner scope destroys `db` and `q` before removeDatabase, which otherwise warns that the
        // connection is still in use.
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pictures"));
        db.setDatabaseName(QDir(dir).filePath(QStringLiteral("ecdict.mdb")));
        // These QVERIFYs return only from this helper. A failure here still marks the calling test
        // as failed.
        QVERIFY(db.open());
        QSqlQuery q(db);
        // One table, d_dict, with a unique, case-insensitive word column and a translation column,
        // filled with three rows.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE d_dict (d_name TEXT NOT NULL UNIQUE COLLATE "
                                      "NOCASE, d_china TEXT NOT NULL)")));
        QVERIFY(q.exec(QStringLiteral(
            "INSERT INTO d_dict VALUES ('apple', '苹果'), ('book', '书'), ('cat', '猫')")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pictures"));
}

QImage pictureOf(QWidget *w)
{
    // `w` must be a FormWindow. The static_cast does not check this.
    return static_cast<FormWindow *>(w)->backgroundPicture().toImage();
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void eachPictureHasItsFormatAndSize_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QSize>("size");
        QTest::newRow("start") << pictures::startBackground << QSize(808, 602);
        QTest::newRow("room") << pictures::roomBackground << QSize(726, 462);
        QTest::newRow("read-aloud") << pictures::readAloudBackground << QSize(668, 453);
        QTest::newRow("about") << pictures::aboutBackground << QSize(726, 462);
        // The seven numbered buttons and the exit button all share the 75 by 27 button size.
        for (int i = 1; i <= 7; ++i)
            QTest::newRow(qPrintable(QStringLiteral("button%1").arg(i)))
                << pictures::button(i) << QSize(75, 27);
        QTest::newRow("exit") << pictures::exitButton << QSize(75, 27);
    }
    void eachPictureHasItsFormatAndSize()
    {
        QFETCH(QString, resource);
        QFETCH(QSize, size);
        // The reader is asked for its format before read(), so the check covers the content
        // actually compiled in, whatever the resource names say.
        QImageReader reader(resource);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage img = reader.read();
        QVERIFY2(!img.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(img.size(), size);
    }

    void thirteenPicturesAndNoCopies()
    {
        // The exit picture and the room background are one resource each,
        // shared by two places: no second copy is compiled in.
        QStringList names = QDir(QStringLiteral(":/pictures")).entryList(QDir::Files);
        // Sorted so that the comparison does not depend on the order the resource directory lists
        // them in.
        names.sort();
        QCOMPARE(names, QStringList({"about.jpg", "button1.jpg", "button2.jpg", "button3.jpg",
                                     "button4.jpg", "button5.jpg", "button6.jpg", "button7.jpg",
                                     "exit.jpg", "icon.ico", "main.jpg", "readaloud.jpg",
                                     "room.jpg"}));
    }

    void theIconIsOne32x32FourBitImageWithAMask()
    {
        QFile f(pictures::icon);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        // 766 = 6-byte header + 16-byte directory entry + 40-byte BITMAPINFOHEADER + 16 palette
        // entries of 4 bytes + 512 pixel bytes (32 rows of 32 four-bit pixels) + 128 mask bytes
        // (32 rows of 4 bytes).
        QCOMPARE(b.size(), 766);
        // Icon and bitmap fields are stored little-endian, so they are read with that byte order
        // whatever the host uses.
        auto u16 = [&](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
        auto u32 = [&](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
        QCOMPARE(u16(2), quint16(1)); // an icon
        QCOMPARE(u16(4), quint16(1)); // one image
        // Bytes 6 to 8 are the directory entry's width, height and colour count, each one byte.
        QCOMPARE(uchar(b[6]), uchar(32));
        QCOMPARE(uchar(b[7]), uchar(32));
        QCOMPARE(uchar(b[8]), uchar(16));    // colours
        QCOMPARE(u16(12), quint16(4));       // bits a pixel
        // The image data is everything after the 22 bytes of header and directory: 766 - 22 = 744.
        QCOMPARE(u32(14), quint32(766 - 22)); // image bytes
        QCOMPARE(u32(18), quint32(22));       // where the image starts
        QCOMPARE(u32(22), quint32(40));       // BITMAPINFOHEADER
        QCOMPARE(u32(26), quint32(32));
        // A bitmap inside an icon stores twice the real height, 32 × 2 = 64, because the colour
        // image and the mask are stacked.
        QCOMPARE(u32(30), quint32(64)); // image and mask
        QCOMPARE(u16(36), quint16(4));
        // The standard 16-colour palette, as blue, green, red, 0.
        const QList<QRgb> palette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                     0x008080, 0xc0c0c0, 0x808080, 0xff0000, 0x00ff00, 0xffff00,
                                     0x0000ff, 0xff00ff, 0x00ffff, 0xffffff};
        for (int i = 0; i < 16; ++i) {
            // The palette follows the 40-byte header, so it starts at 22 + 40 = 62. Each entry is
            // four bytes.
            const char *entry = b.constData() + 62 + 4 * i;
            // `palette` holds 0xRRGGBB values, and qRgb always sets alpha to 0xff, so the expected
            // value is ORed with 0xff000000.
            QCOMPARE(qRgb(uchar(entry[2]), uchar(entry[1]), uchar(entry[0])), palette[i] | 0xff000000);
        }

        // Qt reads it, and the mask leaves the corners transparent and the
        // toadstool opaque, in the icon's own colours.
        const QImage icon(pictures::icon);
        QCOMPARE(icon.size(), QSize(32, 32));
        QVERIFY(icon.hasAlphaChannel());
        // The corners come out transparent and (16, 8) opaque, so the mask was applied when Qt
        // read the file.
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(icon.pixel(31, 31)), 0);
        QCOMPARE(qAlpha(icon.pixel(16, 8)), 255);
        // Collects the colours of opaque pixels only, with alpha stripped, so transparent pixels
        // do not add black to the set.
        QSet<QRgb> used;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (qAlpha(icon.pixel(x, y)))
                    used << (icon.pixel(x, y) & 0xffffff);
        QVERIFY(used.contains(0xff0000) && used.contains(0xffffff) && used.contains(0x000000));
        QVERIFY(used.contains(0x800000) && used.contains(0xc0c0c0));
        const QSet<QRgb> toadstoolColours = {0x000000, 0x800000, 0xff0000, 0x808080, 0xc0c0c0, 0xffffff};
        // QSet::contains with a set is true only if every used colour is one of these six.
        QVERIFY(toadstoolColours.contains(used));

        // The desktop entry's icon is the same image.
        const QImage desktop(sourceFile(QStringLiteral("resources/pictures/lanxi.png")));
        // Both images are converted to ARGB32 so that the comparison is on pixels rather than on
        // the formats the two files were decoded into.
        QCOMPARE(desktop.convertToFormat(QImage::Format_ARGB32),
                 icon.convertToFormat(QImage::Format_ARGB32));
    }

    void everyScreenShowsItsPicturesAndTheIcon()
    {
        TestProgram t;
        makeWordBank(t.dir());
        t.program->start();
        MainForm &m = t.program->main();
        // Opens all four screens from the start screen. Each stays loaded, so the icon loop below
        // finds every screen loaded.
        for (QWidget *b : {static_cast<QWidget *>(m.Image2), static_cast<QWidget *>(m.Image3),
                           static_cast<QWidget *>(m.Image4[0]), static_cast<QWidget *>(m.Image7)})
            click(b);
        QVERIFY2(t.messages.errors.isEmpty(), qPrintable(t.messages.errors.join('\n')));

        const QImage room(pictures::roomBackground);
        QCOMPARE(pictureOf(m.window()), QImage(pictures::startBackground));
        QCOMPARE(pictureOf(t.program->form2().window()), QImage(pictures::readAloudBackground));
        QCOMPARE(pictureOf(t.program->form3().window()), QImage(pictures::aboutBackground));
        // Both screens of the room background open at once show it.
        QCOMPARE(pictureOf(t.program->form1().window()), room);
        QCOMPARE(pictureOf(t.program->form4().window()), room);

        const QImage exit(pictures::exitButton);
        QCOMPARE(m.Image8->picture().toImage(), exit);
        QCOMPARE(t.program->form3().Image1->picture().toImage(), exit);
        // Each of the seven numbered buttons must show its own picture at the full button size.
        for (int i = 1; i <= 7; ++i) {
            auto *b = m.window()->findChild<PictureButton *>(QStringLiteral("Image%1").arg(i));
            QCOMPARE(b->picture().toImage(), QImage(pictures::button(i)));
            QCOMPARE(b->size(), QSize(75, 27));
        }

        const QImage icon = QImage(pictures::icon).convertToFormat(QImage::Format_ARGB32);
        for (Screen *s : t.runtime().screens()) {
            QVERIFY2(s->isLoaded(), qPrintable(s->name()));
            // Compared at 32 by 32, the icon file's own size, so no scaling enters the comparison.
            const QImage shown = s->window()->windowIcon().pixmap(32, 32).toImage();
            QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), icon);
        }
    }

    void theStartScreensButtonsHideTheLabelRow()
    {
        const QJsonObject layout = pictureLayout(QStringLiteral("main.jpg"));
        // The label colour comes from the layout file. An invalid or missing value fails here
        // rather than making the counts below meaningless.
        const QColor pink(layout.value(QStringLiteral("labelColour")).toString());
        QVERIFY(pink.isValid());

        TestProgram t;
        t.program->start();
        QWidget *w = t.program->main().window();
        const QImage background(pictures::startBackground);
        // Grabs the widget as drawn, buttons included, so the check below sees what the screen
        // shows rather than the background alone.
        const QImage shown = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), QSize(803, 598));

        // Each label box lies inside its button's place, and is there to hide.
        const QList<PictureButton *> buttons = w->findChildren<PictureButton *>();
        const QJsonArray boxes = layout.value(QStringLiteral("labelBoxes")).toArray();
        QCOMPARE(boxes.size(), 8);
        QCOMPARE(buttons.size(), 8);
        // Each label box must fit inside some button and be more than a third label colour in the
        // background. For example, a 60 by 20 box needs over 400 such pixels.
        for (const QJsonValue &box : boxes) {
            const QRect r = toRect(box);
            QVERIFY(std::any_of(buttons.begin(), buttons.end(),
                                [&](PictureButton *b) { return b->geometry().contains(r); }));
            QVERIFY(countNear(background, r, pink) > r.width() * r.height() / 3);
        }

        // On the screen, no pink of a box shows anywhere along the row: not
        // at the buttons' edges, not in the gaps between them.
        const QRect row(0, 496 - 12, shown.width(), 27 + 24);
        // The row spans y 484 to 534: the buttons' 27 pixels at 496 plus a 12-pixel margin above
        // and below, across the full width.
        QCOMPARE(countNear(shown, row, pink), 0);
    }

    void pictureButtonsLookTheSamePressedAndUnderThePointer()
    {
        TestProgram t;
        t.program->start();
        click(t.program->main().Image7);
        // Checks both places that use the exit picture: the start screen's Image8 and the about
        // page's Image1.
        for (PictureButton *b : {t.program->main().Image8.data(), t.program->form3().Image1.data()}) {
            const QImage before = b->grab().toImage();
            QCOMPARE(before.size(), QSize(75, 27));
            QCOMPARE(before.convertToFormat(QImage::Format_RGB32),
                     QImage(pictures::exitButton).convertToFormat(QImage::Format_RGB32));
            // The Enter event puts the pointer over the button before the press. The press lands
            // at the centre of the 75 by 27 button.
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(b, &enter);
            QTest::mousePress(b, Qt::LeftButton, {}, QPoint(37, 13));
            QVERIFY(b->isDown());
            // The pressed, hovered button must look exactly as it did before, with no pressed or
            // highlighted drawing.
            QCOMPARE(b->grab().toImage(), before);
            QCOMPARE(b->cursor().shape(), Qt::ArrowCursor);
            QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(37, 13));
        }
    }

    void noControlCoversTheFigures_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("screen");
        QTest::newRow("room, word bank editor") << "room.jpg" << "Form1";
        QTest::newRow("room, word quiz") << "room.jpg" << "Form4";
        QTest::newRow("read-aloud") << "readaloud.jpg" << "Form2";
        // The start screen has no opener. The others are opened from the start screen before they
        // are checked.
        QTest::newRow("start screen") << "main.jpg" << "main";
        QTest::newRow("about page") << "about.jpg" << "Form3";
    }
    void noControlCoversTheFigures()
    {
        QFETCH(QString, picture);
        QFETCH(QString, screen);
        TestProgram t;
        makeWordBank(t.dir());
        t.program->start();
        MainForm &m = t.program->main();
        const QHash<QString, QWidget *> opener = {{"Form1", m.Image3}, {"Form2", m.Image2},
                                                 {"Form3", m.Image7}, {"Form4", m.Image4[0]}};
        if (opener.contains(screen))
            click(opener.value(screen));
        QVERIFY2(t.messages.errors.isEmpty(), qPrintable(t.messages.errors.join('\n')));
        QWidget *w = t.runtime().screen(screen).window();
        QVERIFY(w && w->isVisible());
        QCOMPARE(pictureOf(w), QImage(QStringLiteral(":/pictures/") + picture));

        const QJsonObject layout = pictureLayout(picture);
        const QJsonArray figures = layout.value(QStringLiteral("figures")).toArray();
        QVERIFY(figures.size() >= 10); // a large figure and at least one small one, in bands
        QList<QRect> texts;
        for (const QJsonValue &v : layout.value(QStringLiteral("text")).toArray())
            texts << toRect(v.toObject().value(QStringLiteral("rect")));
        // Only direct children are considered, and below only the visible ones, so controls nested
        // inside another control are not checked on their own.
        const QList<QWidget *> controls = w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QVERIFY(!controls.isEmpty());
        for (const QJsonValue &v : figures) {
            const QRect figure = toRect(v);
            const QString where = QStringLiteral("figure at %1,%2 %3x%4")
                                      .arg(figure.x()).arg(figure.y()).arg(figure.width()).arg(figure.height());
            // Shown, under no control and clear of the picture's text.
            QVERIFY2(w->rect().contains(figure), qPrintable(where + QStringLiteral(" is cut off")));
            for (QWidget *c : controls) {
                if (c->isVisible())
                    QVERIFY2(!c->geometry().intersects(figure),
                             qPrintable(where + QStringLiteral(" is under ") + c->objectName()));
            }
            for (const QRect &text : texts)
                QVERIFY2(!text.intersects(figure), qPrintable(where + QStringLiteral(" is under the text")));
        }
    }

    void textStaysWhereTheScreenShowsItAndAboveItsButtons_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("button"); // the screen's button the text keeps above
        QTest::newRow("about page") << "about.jpg" << "Image7";
        QTest::newRow("start screen") << "main.jpg" << "";
    }
    void textStaysWhereTheScreenShowsItAndAboveItsButtons()
    {
        QFETCH(QString, picture);
        QFETCH(QString, button);
        TestProgram t;
        t.program->start();
        Screen *screen = &t.program->main();
        // An empty button name checks the start screen itself. Otherwise the button opens the
        // about page, and that page is checked.
        if (!button.isEmpty()) {
            click(t.program->main().window()->findChild<QWidget *>(button));
            screen = &t.program->form3();
        }
        QWidget *w = screen->window();
        const QImage background = pictureOf(w);
        const QJsonObject layout = pictureLayout(picture);
        const QJsonArray size = layout.value(QStringLiteral("size")).toArray();
        QCOMPARE(QSize(size[0].toInt(), size[1].toInt()), background.size());

        const QJsonArray blocks = layout.value(QStringLiteral("text")).toArray();
        QVERIFY(blocks.size() >= 3); // a heading and at least two notes
        // Starts at the window height, so with no picture buttons any text inside the window
        // passes. Otherwise it takes the smallest top edge among the buttons.
        int buttonsTop = w->height();
        for (auto *b : w->findChildren<PictureButton *>())
            buttonsTop = qMin(buttonsTop, b->geometry().top());
        for (const QJsonValue &v : blocks) {
            const QRect r = toRect(v.toObject().value(QStringLiteral("rect")));
            const QString text = v.toObject().value(QStringLiteral("text")).toString();
            // The text must be non-empty and its box wholly inside the window. Otherwise the
            // message names the text and its rectangle.
            QVERIFY2(!text.isEmpty() && w->rect().contains(r),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 is cut off")
                                    .arg(text).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
            // QRect::bottom is top + height - 1, so this requires the last row of text to sit
            // strictly above the highest button.
            QVERIFY2(r.bottom() < buttonsTop, qPrintable(text));
        }
    }
};

// Builds the test runner's main function around PicturesTest.
QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
