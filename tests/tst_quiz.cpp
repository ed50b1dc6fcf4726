// The word quiz: its layout, the quiz turn, the answer check and the ways out.
#include "support/fakes.h"
#include "support/wordbank.h"
#include "support/widgets.h"

#include <QFile>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTest>

using wordstore::Word;

namespace {

// The options' colours: as laid out, a right answer, a wrong answer.
const QColor start(255, 192, 192), green(0, 255, 0), red(255, 0, 0);

// The colour that an option shows, beside its caption.
QColor colour(QRadioButton *o) { return o->grab().toImage().pixelColor(o->width() - 2, o->height() / 2); }

// Whether a pixel shows ink: noticeably off the background colour.
bool isInk(QRgb pixel, const QColor &background)
{
    // A pixel counts as ink when any one channel differs from the background by more than 40. For
    // example, (200,192,192) on the option colour (255,192,192) differs by 55 in red, so it is
    // ink; (230,180,192) differs by at most 25, so it is not.
    return std::max({std::abs(qRed(pixel) - background.red()), std::abs(qGreen(pixel) - background.green()),
                     std::abs(qBlue(pixel) - background.blue())})
           > 40;
}

// How a control shows its text: the rows and columns with ink, from the
// column `from` on (an option's caption, right of its mark).
struct Ink {
    // A value of -1 in top or bottom means no ink was found. Entry i of columns stands for image
    // column from + i, not column i.
    int top = -1, bottom = -1;
    QList<bool> columns;
};
Ink inkOf(QWidget *w, const QColor &background, int from = 0)
{
    // The grab is converted to RGB32 so that pixel() returns plain QRgb values that isInk can
    // compare channel by channel.
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Ink ink;
    for (int x = from; x < img.width(); ++x) {
        bool any = false;
        for (int y = 0; y < img.height(); ++y) {
            if (!isInk(img.pixel(x, y), background))
                continue;
            any = true;
            // top stays -1 until the first ink pixel, so the first hit sets it outright. bottom
            // needs no such case, because max with -1 already takes the first row.
            ink.top = ink.top < 0 ? y : std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
        ink.columns << any;
    }
    return ink;
}

// The same, for a text drawn alone in a font.
QList<bool> inkColumns(const QString &text, const QFont &font)
{
    const QFontMetrics m(font);
    // Ten pixels of margin on every side keep glyphs that overhang their advance or ascent inside
    // the image. The baseline goes at 10 + ascent for that reason.
    QImage img(m.horizontalAdvance(text) + 20, m.height() + 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPoint(10, 10 + m.ascent()), text);
    p.end();
    QList<bool> columns;
    for (int x = 0; x < img.width(); ++x) {
        bool any = false;
        for (int y = 0; y < img.height(); ++y)
            any = any || isInk(img.pixel(x, y), Qt::white);
        columns << any;
    }
    return columns;
}

// Drops the blank columns before the first ink, so two drawings made at different x offsets can be
// compared. It returns an empty list when there is no ink, and mid caps the result at count
// columns. For example, [F,F,T,T,F] with count 3 gives [T,T,F].
QList<bool> fromFirstInk(const QList<bool> &columns, int count)
{
    const int first = int(columns.indexOf(true));
    return first < 0 ? QList<bool>() : columns.mid(first, count);
}

// Where an option's caption starts, right of its mark.
int captionLeft(QRadioButton *o)
{
    // The style option is filled the way the button paints itself, so subElementRect gives the
    // contents rectangle. Its left edge is passed to inkOf as `from`, which keeps the radio mark's
    // own ink out of the caption's columns.
    QStyleOptionButton opt;
    opt.initFrom(o);
    opt.text = o->text();
    return o->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, o).left();
}

} // namespace

// Every test slot builds its own TestProgram, so no bank, scripted draw or speech record carries
// over from one test to the next.
class QuizTest : public QObject {
    Q_OBJECT

private:
    static void makeBank(TestProgram &t, const QList<Word> &words)
    {
        // The bank is written into the test program's directory under ecdict.mdb, the file name
        // the program's error messages are checked against.
        wordstore::createStore(QDir(t.dir()).filePath(QStringLiteral("ecdict.mdb")), words);
    }
    static Form4 &open(TestProgram &t) { return t.open(t.program->form4()); }
    // One quiz turn with the two draws given.
    static void turn(TestProgram &t, double rowDraw, double optionDraw)
    {
        // The first scripted value is the row draw and the second the option draw. A turn consumes
        // exactly these two, as the draw count check shows.
        t.random.script = {rowDraw, optionDraw};
        click(t.program->form4().Command1);
    }
    // The order is Option1, Option2, Option3, matching the options column of the data table.
    static QStringList captions(const Form4 &f) { return {f.Option1->text(), f.Option2->text(), f.Option3->text()}; }

private slots:
    // The fonts as the program sets them up: the Song stand-ins for "宋体".
    void initTestCase() { setUpApplication(); }

    void isLaidOut()
    {
        TestProgram t;
        t.program->start();
        Form4 &f = open(t);
        QWidget *w = f.window();
        QCOMPARE(w->windowTitle(), QStringLiteral("单词游戏：）岚溪软件"));
        QCOMPARE(w->geometry(), QRect(469, 255, 623, 375));
        QCOMPARE(f.Text1->geometry(), QRect(119, 32, 385, 27));
        QCOMPARE(f.Option3->geometry(), QRect(119, 112, 385, 27));
        QCOMPARE(f.Option2->geometry(), QRect(119, 168, 385, 27));
        QCOMPARE(f.Option1->geometry(), QRect(119, 224, 385, 27));
        QCOMPARE(f.Command1->geometry(), QRect(203, 312, 81, 33));
        QCOMPARE(f.Command2->geometry(), QRect(339, 312, 81, 33));
        QCOMPARE(f.Combo1->geometry(), QRect(472, 312, 129, 20));
        QCOMPARE(f.Command1->text(), QStringLiteral("开始"));
        QCOMPARE(f.Command2->text(), QStringLiteral("退出"));

        QVERIFY(f.Text1->text().isEmpty());
        QVERIFY(!f.Text1->hasFrame());
        QVERIFY(f.Text1->alignment() & Qt::AlignHCenter);
        // A word's letters fit in the box: none is cut off at the top or bottom.
        const QString word = QStringLiteral("Jumping Quickly");
        f.Text1->setText(word);
        const QImage shot = f.Text1->grab().toImage();
        // top starts past the last row and bottom before the first, so the first matching pixel
        // narrows both.
        int top = shot.height(), bottom = -1;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The text is red, as checked below. A strong red with little green picks out its
                // pixels, including the anti-aliased ones, against the light box.
                if (c.red() > 160 && c.green() < 160) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        const int whole = QFontMetrics(f.Text1->font()).tightBoundingRect(word).height();
        // One row of slack allows for an anti-aliased edge row that falls under the red threshold.
        // If the tight box is 20 rows, a painted span of 19 passes and 18 fails.
        QVERIFY2(bottom - top + 1 >= whole - 1, qPrintable(QStringLiteral("%1..%2 of %3").arg(top).arg(bottom).arg(whole)));
        f.Text1->clear();
        QCOMPARE(f.Text1->palette().color(QPalette::Text), QColor(255, 0, 0));
        QVERIFY(!f.Text1->isReadOnly());
        for (QRadioButton *o : {f.Option1.data(), f.Option2.data(), f.Option3.data()}) {
            QVERIFY(o->text().isEmpty());
            QVERIFY(!o->isChecked());
            QVERIFY(o->autoFillBackground());
            QCOMPARE(colour(o), QColor(255, 192, 192));
            QCOMPARE(o->font(), f.Text1->font());
        }
        QCOMPARE(f.Text1->font().family(), QStringLiteral("宋体"));
        QCOMPARE(f.Text1->font().pointSizeF(), 20.25);
        // One group: selecting one option unselects the others.
        f.Option1->setChecked(true);
        f.Option2->setChecked(true);
        QVERIFY(!f.Option1->isChecked());
        // Unchecking the last selected option leaves all three unchecked, as the later tests
        // expect at the start of a form.
        f.Option2->setChecked(false);

        QCOMPARE(w->focusWidget(), f.Command1.data());
        // tabOrder follows the chain from Command1, so this list gives the full cycle in order.
        QCOMPARE(tabOrder(f.Command1), (QList<QWidget *>{f.Command1, f.Command2, f.Option1, f.Option2, f.Option3,
                                                         f.Text1, f.Combo1}));
    }

    void theDrawsPlaceTheRightTranslation_data()
    {
        QTest::addColumn<double>("rowDraw");
        QTest::addColumn<double>("optionDraw");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("options"); // Option1, Option2, Option3
        // Six rows: rows 0 to 3 can be asked, each a quarter of the draws.
        QTest::newRow("c=1, row 0") << 0.0 << 0.0 << "word1" << QStringList{"译1", "译2", "译3"};
        // A row draw of 0.25 falls in the second quarter, so row 1 (word2) is asked. An option
        // draw of 0.34 gives c=2, so 译2 lands in Option2, with the next two rows' translations 译3
        // and 译4 around it.
        QTest::newRow("c=2, row 1") << 0.25 << 0.34 << "word2" << QStringList{"译3", "译2", "译4"};
        // 0.74 is still in the third quarter (row 2), and 0.67 gives c=3, so 译3 sits in Option3.
        QTest::newRow("c=3, row 2") << 0.74 << 0.67 << "word3" << QStringList{"译5", "译4", "译3"};
        // Draws just under 1 must still pick the last askable row (3) and Option3, never a row or
        // option past the end.
        QTest::newRow("c=3, r near 1") << 0.9999999999 << 0.9999999999 << "word4" << QStringList{"译6", "译5", "译4"};
    }
    void theDrawsPlaceTheRightTranslation()
    {
        QFETCH(double, rowDraw);
        QFETCH(double, optionDraw);
        QFETCH(QString, word);
        QFETCH(QStringList, options);
        TestProgram t;
        makeBank(t, wordbank::numbered(6));
        t.program->start();
        Form4 &f = open(t);
        turn(t, rowDraw, optionDraw);
        QVERIFY2(t.messages.errors.isEmpty(), qPrintable(t.messages.errors.join('\n')));
        // Exactly two draws are used per turn, one for the row and one for the option.
        QCOMPARE(t.random.draws, 2);
        QCOMPARE(f.Text1->text(), word);
        QCOMPARE(captions(f), options);
        // The right answer is 译 followed by the word's number: "word3".mid(4) is "3", giving 译3.
        QCOMPARE(f.CorrectAnswer, QStringLiteral("译") + word.mid(4));
        // Only the word itself is spoken in a turn, not its options.
        QCOMPARE(t.speech.texts(), QStringList{word});
    }

    void everyRowWithTwoAfterItIsAskedAlike()
    {
        TestProgram t;
        // Seven rows minus the two that must follow the asked one leaves five rows, word1 to
        // word5.
        makeBank(t, wordbank::numbered(7)); // rows 0 to 4 can be asked
        t.program->start();
        Form4 &f = open(t);
        QMap<QString, int> asked;
        const int draws = 50;
        for (int i = 0; i < draws; ++i) {
            // The draws sit at the centres of fifty equal slices: 0.01, 0.03 and so on up to 0.99.
            // Each fifth of [0,1) holds ten of them; for example, i=9 gives 0.19 (word1) and i=10
            // gives 0.21 (word2).
            turn(t, (i + 0.5) / draws, 0.0);
            ++asked[f.Text1->text()];
        }
        QVERIFY(t.messages.errors.isEmpty());
        QMap<QString, int> expected;
        for (int row = 1; row <= 5; ++row)
            expected[QStringLiteral("word%1").arg(row)] = draws / 5;
        QCOMPARE(asked, expected);

        // And with the real clock-seeded draws, never one of the last two rows.
        asked.clear();
        for (int i = 0; i < 60; ++i) {
            click(f.Command1);
            ++asked[f.Text1->text()];
        }
        QVERIFY(!asked.contains(QStringLiteral("word6")) && !asked.contains(QStringLiteral("word7")));
        // Three or more distinct words in sixty turns shows that the unscripted draws do vary.
        QVERIFY(asked.size() >= 3);
    }

    void threeRowsAlwaysWorkTwoGiveAClearError()
    {
        TestProgram t;
        // With three rows only row 0 can be asked, so every turn shows word1 whatever the draws
        // are.
        makeBank(t, wordbank::numbered(3));
        t.program->start();
        Form4 &f = open(t);
        for (int i = 0; i < 5; ++i) {
            click(f.Command1);
            QCOMPARE(f.Text1->text(), QStringLiteral("word1"));
            QCOMPARE(f.CorrectAnswer, QStringLiteral("译1"));
        }
        QVERIFY(t.messages.errors.isEmpty());

        // Deleting word3 leaves two rows, one fewer than a turn needs.
        wordbank::exec(QDir(t.dir()).filePath("ecdict.mdb"), "DELETE FROM d_dict WHERE d_name = ?", {"word3"});
        // The click runs the answer check, which colours Option1 so that the reset can be seen.
        click(f.Option1); // coloured by an answer
        QVERIFY(colour(f.Option1) != start);
        const int spoken = t.speech.spoken.size();
        click(f.Command1);
        QCOMPARE(t.messages.errors.size(), 1);
        QVERIFY2(t.messages.errors.first().startsWith(QStringLiteral("词库中的单词太少")),
                 qPrintable(t.messages.errors.first()));
        QCOMPARE(colour(f.Option1), start); // the reset comes first
        // Nothing is spoken when the bank is too small.
        QCOMPARE(t.speech.spoken.size(), spoken);
        QVERIFY(f.Command1->isEnabled());
    }

    void aMissingOrBrokenWordBankIsNamedAndTheScreenGoesOn_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        // This is 2400 bytes of plain text, present as a file but not readable as a word bank.
        QTest::newRow("broken") << QByteArray("this is not a word bank\n").repeated(100);
    }
    void aMissingOrBrokenWordBankIsNamedAndTheScreenGoesOn()
    {
        QFETCH(QByteArray, content);
        TestProgram t;
        const QString file = QDir(t.dir()).filePath(QStringLiteral("ecdict.mdb"));
        // Empty content means no file is written at all.
        if (!content.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        t.program->start();
        Form4 &f = open(t);
        click(f.Command1);
        QCOMPARE(t.messages.errors.size(), 1);
        QVERIFY2(t.messages.errors.first().contains(QStringLiteral("ecdict.mdb")), qPrintable(t.messages.errors.first()));
        QVERIFY(t.speech.spoken.isEmpty());
        // The error leaves the form loaded and the program running (endCount stays 0).
        QVERIFY(f.isLoaded());
        QVERIFY(f.Command1->isEnabled());
        QCOMPARE(t.endCount, 0);

        QFile::remove(file);
        makeBank(t, wordbank::numbered(4));
        // The next turn reads the new bank without a restart and raises no second error.
        turn(t, 0.0, 0.0);
        QCOMPARE(t.messages.errors.size(), 1);
        QCOMPARE(f.Text1->text(), QStringLiteral("word1"));
    }

    void theWordShownIsSpokenWithStartDisabled()
    {
        TestProgram t;
        makeBank(t, {{"apple", "苹果"}, {"Two Words", "两个词"}, {"pear", "梨"}, {"plum", "李子"}});
        t.program->start();
        Form4 &f = open(t);
        // Whatever the pupil typed is replaced by the asked word.
        f.Text1->setText(QStringLiteral("typed by the pupil"));
        // The watch records whether Command1 was painted in its disabled state.
        PaintWatch watch(f.Command1);
        bool enabledDuring = true, paintedBefore = false;
        QString shownDuring;
        // The callback runs at the moment of speaking and captures the button state, the paint
        // record and the shown text at that point.
        t.speech.onSpeak = [&](const QString &) {
            enabledDuring = f.Command1->isEnabled();
            paintedBefore = watch.paintedDisabled;
            shownDuring = f.Text1->text();
        };
        // Four rows leave rows 0 and 1 askable, so 0.6 falls in the second half and picks row 1,
        // "Two Words".
        turn(t, 0.6, 0.0);
        QCOMPARE(t.speech.texts(), QStringList{QStringLiteral("Two Words")});
        QCOMPARE(shownDuring, QStringLiteral("Two Words"));
        // A positive sample count shows that audio was actually produced, not just text recorded.
        QVERIFY(t.speech.spoken.first().samples > 0);
        QCOMPARE(t.speech.spoken.first().voice, QStringLiteral("English (America)"));
        QVERIFY(!enabledDuring);
        QVERIFY(paintedBefore);
        QVERIFY(f.Command1->isEnabled());

        // A failed speech: the error box, and "开始" enabled again.
        t.speech.failSpeak = true;
        enabledDuring = true;
        turn(t, 0.0, 0.0);
        QCOMPARE(t.messages.errors.size(), 1);
        QVERIFY(!enabledDuring);
        QVERIFY(f.Command1->isEnabled());
        // The word and the right answer are already set when the speech fails, so they survive its
        // error.
        QCOMPARE(f.Text1->text(), QStringLiteral("apple"));
        QCOMPARE(f.CorrectAnswer, QStringLiteral("苹果"));
    }

    void theAnswerCheckColoursAndSpeaks()
    {
        TestProgram t;
        makeBank(t, wordbank::numbered(5));
        t.program->start();
        Form4 &f = open(t);
        turn(t, 0.0, 0.5); // Option2 holds the right translation
        // Clearing the speech record leaves only the answers' "yes" and "no" to check.
        t.speech.spoken.clear();
        PaintWatch watch(f.Option3);
        QColor paintedDuring;
        // This captures the option background the watch saw painted when the verdict is spoken.
        t.speech.onSpeak = [&](const QString &) { paintedDuring = watch.background; };

        click(f.Option3);
        QCOMPARE(colour(f.Option3), red);
        QCOMPARE(paintedDuring, red); // shown before "no" is heard
        // The answer check unchecks the clicked option, so the same option can be clicked again.
        QVERIFY(!f.Option3->isChecked());
        click(f.Option2);
        QCOMPARE(colour(f.Option2), green);
        QVERIFY(!f.Option2->isChecked());
        // A repeated right answer gives the same colour and is spoken again.
        click(f.Option2); // again: the same colour and word
        QCOMPARE(colour(f.Option2), green);
        QCOMPARE(t.speech.texts(), (QStringList{"no", "yes", "yes"}));
        QVERIFY(t.speech.spoken.last().samples > 0);
        // Several options stay coloured until the next turn.
        QCOMPARE(colour(f.Option3), red);
        QCOMPARE(colour(f.Option1), start);
        QVERIFY(!f.Option1->isChecked() && !f.Option2->isChecked() && !f.Option3->isChecked());

        turn(t, 0.0, 0.0);
        for (QRadioButton *o : {f.Option1.data(), f.Option2.data(), f.Option3.data()})
            QCOMPARE(colour(o), start);
        QVERIFY(t.messages.errors.isEmpty());
    }

    void answersAreComparedExactly()
    {
        TestProgram t;
        // Translations repeat across rows: only d_name is unique.
        makeBank(t, {{"a", "同"}, {"b", "同"}, {"c", "Abc"}, {"d", "abc"}, {"e", "Abc "}, {"f", "x"}});
        t.program->start();
        Form4 &f = open(t);
        // Row 0 is asked, and a and b share 同, so two options carry the right text.
        turn(t, 0.0, 0.0); // options 同, 同, Abc
        click(f.Option1);
        click(f.Option2);
        click(f.Option3);
        // Both 同 options count as right, because the check compares caption text, not which row it
        // came from.
        QCOMPARE(colour(f.Option1), green);
        QCOMPARE(colour(f.Option2), green);
        QCOMPARE(colour(f.Option3), red);

        // 0.5 with four askable rows picks row 2 (word c). Case and a trailing space are enough to
        // make an answer wrong.
        turn(t, 0.5, 0.0); // row 2: Abc right, abc and "Abc " wrong
        QCOMPARE(captions(f), (QStringList{"Abc", "abc", "Abc "}));
        click(f.Option1);
        click(f.Option2);
        click(f.Option3);
        QCOMPARE(colour(f.Option1), green);
        QCOMPARE(colour(f.Option2), red);
        QCOMPARE(colour(f.Option3), red);
        QCOMPARE(t.speech.texts().mid(t.speech.texts().size() - 3), (QStringList{"yes", "no", "no"}));
    }

    void anEmptyCaptionIsRightOnlyBeforeAnyTurn()
    {
        TestProgram t;
        makeBank(t, wordbank::numbered(4));
        t.program->start();
        Form4 &f = open(t);
        // Before any turn, both the caption and CorrectAnswer are empty, so they match.
        click(f.Option1); // empty caption, empty CorrectAnswer
        QCOMPARE(colour(f.Option1), green);
        QCOMPARE(t.speech.texts(), QStringList{"yes"});

        turn(t, 0.0, 0.0);
        click(f.Command2);
        // settle processes the deferred events that leaving the form queues before the form is
        // reopened.
        TestProgram::settle();
        open(t);
        QCOMPARE(f.CorrectAnswer, QStringLiteral("译1")); // kept across the return
        click(f.Option1);
        // After reopening, Option1 no longer matches the kept 译1, so the same click now counts as
        // wrong.
        QCOMPARE(colour(f.Option1), red);
        QCOMPARE(t.speech.texts().last(), QStringLiteral("no"));
    }

    void exitReturnsButTheCloseBoxOnlyUnloads()
    {
        TestProgram t;
        t.program->start();
        MainForm &m = t.program->main();
        Form4 &f = open(t);
        click(m.Image8); // the start screen closed meanwhile
        TestProgram::settle();
        // 退出 unloads the form and releases its Speaker, while the main form stays and the program
        // goes on.
        click(f.Command2);
        TestProgram::settle();
        QVERIFY(!f.isLoaded());
        QVERIFY(!f.Speaker);
        QVERIFY(m.isLoaded());
        QCOMPARE(t.endCount, 0);

        open(t);
        // The speaker's address is kept so the close box can be shown to leave it in place.
        const speech::Voice *held = f.Speaker.get();
        QWidget *mainWindow = m.window();
        f.window()->close();
        TestProgram::settle();
        QVERIFY(!f.isLoaded());
        QCOMPARE(f.Speaker.get(), held); // still held
        QCOMPARE(m.window(), mainWindow);
        // Closing with the close box brings back no other window: the existing main window is the
        // only one visible.
        QCOMPARE(TestProgram::visibleWindows(), QList<QWidget *>{mainWindow});
        open(t);
        // Reopening gives a Speaker, and Combo1 starts again at its first entry.
        QVERIFY(f.Speaker.get() != nullptr);
        QCOMPARE(f.Combo1->currentIndex(), 0);
    }
    void aLongWordAndLongOptionsShowTheirStart()
    {
        TestProgram t;
        const QString word = QStringLiteral("Mississippi one two three four five six seven 1");
        const QString option = QStringLiteral("河流").repeated(20);
        makeBank(t, {{word, option}, {"b", option}, {"c", option}});
        t.program->start();
        Form4 &f = open(t);
        turn(t, 0.0, 0.0);
        QCOMPARE(f.Text1->text(), word);
        // The word is wider than the box, so a box scrolled to the end would hide its start.
        QVERIFY(f.Text1->fontMetrics().horizontalAdvance(word) > f.Text1->width());
        // Not scrolled: the cursor at the start, the start at the left edge.
        QCOMPARE(f.Text1->cursorPosition(), 0);
        const QRect cursor = f.Text1->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY2(cursor.left() <= 4, qPrintable(QString::number(cursor.left())));
        // The first ink is the first word's, whole, from the box's left edge.
        const Ink shown = inkOf(f.Text1, f.Text1->palette().color(QPalette::Base));
        const int firstInk = int(shown.columns.indexOf(true));
        // The text's first ink must lie within six pixels of the box's left edge.
        QVERIFY2(firstInk >= 0 && firstInk <= 6, qPrintable(QString::number(firstInk)));
        // "Mississippi" drawn alone in the box's font is trimmed to its first ink; 1000 is more
        // columns than the drawing has.
        const QList<bool> expected = fromFirstInk(inkColumns(QStringLiteral("Mississippi"), f.Text1->font()), 1000);
        // As many columns are taken from the box's first ink as the lone word spans up to its last
        // ink. If that ink is at column 80, 81 columns are compared on both sides.
        const QList<bool> firstWord = fromFirstInk(shown.columns, int(expected.lastIndexOf(true)) + 1);
        QCOMPARE(firstWord, expected.mid(0, expected.lastIndexOf(true) + 1));

        // Each option shows its caption's start beside its mark, as a caption
        // of its first characters alone does (the same glyphs: the same size).
        for (QRadioButton *o : {f.Option1.data(), f.Option2.data(), f.Option3.data()}) {
            const QString caption = o->text();
            QVERIFY(o->fontMetrics().horizontalAdvance(caption) > o->width());
            // The whole caption's columns are read from its left edge, against the options'
            // laid-out colour.
            const QList<bool> whole = inkOf(o, start, captionLeft(o)).columns;
            // The caption is shortened to its first three characters to see how the start draws on
            // its own, then restored.
            o->setText(caption.left(3));
            const QList<bool> alone = inkOf(o, start, captionLeft(o)).columns;
            o->setText(caption);
            // end is one past the short caption's last ink column. The check below needs it above
            // zero so that it compares something.
            const int end = int(alone.lastIndexOf(true)) + 1;
            QVERIFY(end > 0);
            QCOMPARE(whole.mid(0, end), alone.mid(0, end));
        }
    }

    void lettersKeepClearOfTheBoxEdges_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("translation");
        QTest::newRow("descender") << "gift" << "礼物；天赋";
        QTest::newRow("ascenders and descenders") << "Jumping Quickly" << "（名词）赠品";
        QTest::newRow("accents") << "Ångström" << "埃";
        QTest::newRow("accents and cedilla") << "ÉÇgj" << "苹果";
        QTest::newRow("diaeresis") << "naïve café" << "天真的";
        QTest::newRow("Latin translation") << "yq" << "Quiz jpg";
    }
    void lettersKeepClearOfTheBoxEdges()
    {
        QFETCH(QString, word);
        QFETCH(QString, translation);
        TestProgram t;
        // Three rows make row 0 the only askable one, and an option draw of 0 puts its translation
        // in Option1.
        makeBank(t, {{word, translation}, {"x", "同"}, {"z", "鬱龘"}});
        t.program->start();
        Form4 &f = open(t);
        turn(t, 0.0, 0.0);
        QCOMPARE(f.Text1->text(), word);
        QCOMPARE(f.Option1->text(), translation);
        auto check = [](QWidget *w, const Ink &ink) {
            // At least one clear row must remain at the top and at the bottom. A control with no
            // ink fails too, since top is then -1.
            QVERIFY2(ink.top >= 1 && ink.bottom >= ink.top && ink.bottom <= w->height() - 2,
                     qPrintable(QStringLiteral("%1: ink rows %2..%3 of %4")
                                    .arg(w->objectName()).arg(ink.top).arg(ink.bottom).arg(w->height())));
        };
        check(f.Text1, inkOf(f.Text1, f.Text1->palette().color(QPalette::Base)));
        for (QRadioButton *o : {f.Option1.data(), f.Option2.data(), f.Option3.data()})
            check(o, inkOf(o, start, captionLeft(o)));
        // The boxes keep their laid-out size.
        QCOMPARE(f.Text1->size(), QSize(385, 27));
        QCOMPARE(f.Option1->size(), QSize(385, 27));
    }
};

// QTEST_MAIN builds the test program's main function. The moc include is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(QuizTest)
#include "tst_quiz.moc"
