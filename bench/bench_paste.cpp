// Long pastes into the four text boxes, through the clipboard and Ctrl+V as a
// user pastes: the time until the box has taken or refused the text and has
// painted. Each box also gets a short paste (the floor), a paste that fills
// it to its limit, a key typed at the limit and a repaint at the limit (the
// cost of each blink of the cursor), interleaved round by round.
#include "bench_common.h"

#include "screens/textguard.h"
#include "support/fakes.h"
#include "support/widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QTest>
#include <limits>
#include <stdexcept>

namespace bench {
namespace {

// Sets the text and lets the box settle before anything is timed.
void setTextSettled(QWidget *box, const QString &t)
{
    setTextOf(box, t);
    QCoreApplication::processEvents();
}

qsizetype lengthOf(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text().size();
    return qobject_cast<QPlainTextEdit *>(box)->document()->characterCount() - 1;
}

QWidget *paintTarget(QWidget *box)
{
    auto *plain = qobject_cast<QPlainTextEdit *>(box);
    return plain ? plain->viewport() : box;
}

// Runs `input` on the box and returns the time until it has painted.
double timed(QWidget *box, const std::function<void()> &input)
{
    const double t0 = nowMs();
    input();
    QCoreApplication::processEvents();
    paintTarget(box)->repaint();
    return nowMs() - t0;
}

double paste(QWidget *box, const QString &clip)
{
    QApplication::clipboard()->setText(clip);
    box->setFocus();
    return timed(box, [box] { QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); });
}

struct Box {
    QString name;
    int limit;
    bool lineBreaks; // also paste 10 MB in lines of 80; the limit is tried
                     // without them, the slowest to lay out
    Sample floor, big, bigLines, atLimit, key, blink;
};

void report(const QString &what, const Sample &s)
{
    line(QStringLiteral("  %1 min %2  median %3  max %4 ms")
             .arg(what, -46)
             .arg(s.min(), 8, 'f', 2)
             .arg(s.median(), 8, 'f', 2)
             .arg(s.max(), 8, 'f', 2));
}

} // namespace

void pasteLongText(const QString &dir)
{
    heading(QStringLiteral("Pasting long text into the text boxes (Ctrl+V, offscreen)"));
    line(QStringLiteral("  (the clipboard is this process's own: a paste from another program on X11 adds the\n"
                        "   X server's transfer of the text, which no box can spare)"));
    const int bigSize = 10 * 1000 * 1000;
    const QString big = dictionaryText(bigSize, false);
    const QString bigLines = dictionaryText(bigSize, true);
    const QString shortText = QStringLiteral("apple");

    const QString bank = wordBank(dir, 1000);
    QDir::setCurrent(QFileInfo(bank).absolutePath());
    RecordingMessages messages;
    RecordingBrowser browser;
    ScriptedRandom random;
    TestSpeech speech;
    auto program = std::make_unique<Program>(Runtime::Services{&messages, &browser, &random, &speech});
    program->runtime().setEndAction([] {});
    program->start();
    program->runtime().handle([&] { program->main().onImage3Click(); });
    program->runtime().handle([&] { program->main().onImage2Click(); });
    program->runtime().handle([&] { program->main().onImage4Click(0); });
    QCoreApplication::processEvents();

    QList<Box> boxes = {{QStringLiteral("Form1.Text1"), textguard::lineLimit, false},
                        {QStringLiteral("Form1.Text2"), textguard::lineLimit, false},
                        {QStringLiteral("Form2.Text1"), textguard::pageLimit, true},
                        {QStringLiteral("Form4.Text1"), textguard::lineLimit, false}};
    auto widget = [&](const Box &b) -> QWidget * {
        if (b.name == QLatin1String("Form1.Text1"))
            return program->form1().Text1;
        if (b.name == QLatin1String("Form1.Text2"))
            return program->form1().Text2;
        if (b.name == QLatin1String("Form2.Text1"))
            return program->form2().Text1;
        return program->form4().Text1;
    };

    const int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        for (Box &b : boxes) {
            QWidget *w = widget(b);
            w->window()->activateWindow();
            const int refusedBefore = messages.messages.size();

            setTextSettled(w, QString());
            b.floor.add(paste(w, shortText));
            setTextSettled(w, QString());
            b.big.add(paste(w, big));
            if (b.lineBreaks) {
                setTextSettled(w, QString());
                b.bigLines.add(paste(w, bigLines));
            }
            if (lengthOf(w) != 0 || messages.messages.size() != refusedBefore + (b.lineBreaks ? 2 : 1))
                throw std::runtime_error("a 10 MB paste was not refused with a message: " + b.name.toStdString());

            // Filled to the limit by a paste, then one key more (refused)
            // and a repaint, as the cursor blinks.
            setTextSettled(w, QString());
            b.atLimit.add(paste(w, dictionaryText(b.limit, false)));
            if (lengthOf(w) != b.limit)
                throw std::runtime_error("a paste up to the limit was not taken whole: " + b.name.toStdString());
            setTextSettled(w, dictionaryText(b.limit - 1, false));
            b.key.add(timed(w, [w] { QTest::keyClick(w, Qt::Key_X); }));
            b.blink.add(timed(w, [] {}));
            setTextSettled(w, QString());
        }
    }

    for (const Box &b : boxes) {
        line(QStringLiteral("%1 (limit %2 characters), %3 rounds:").arg(b.name).arg(b.limit).arg(rounds));
        report(QStringLiteral("floor: paste of 5 characters"), b.floor);
        report(QStringLiteral("paste of 10 MB, no line breaks (refused)"), b.big);
        if (b.lineBreaks)
            report(QStringLiteral("paste of 10 MB in lines of 80 (refused)"), b.bigLines);
        report(QStringLiteral("paste up to the limit, no line breaks (whole)"), b.atLimit);
        report(QStringLiteral("a key that fills the box to its limit"), b.key);
        report(QStringLiteral("a repaint at the limit (one cursor blink)"), b.blink);
        target(QStringLiteral("%1: 10 MB paste, slowest").arg(b.name),
               std::max(b.big.max(), b.lineBreaks ? b.bigLines.max() : 0.0), QStringLiteral("ms"), 1000);
        target(QStringLiteral("%1: paste to the limit, slowest").arg(b.name), b.atLimit.max(), QStringLiteral("ms"),
               1000);
    }

    program.reset();
    TestProgram::settle();

    // What the limits spare: a line edit with no guard, 1 MB (a tenth of
    // the paste above), one round.
    QWidget window;
    auto *plainLine = new QLineEdit(&window);
    plainLine->setMaxLength(std::numeric_limits<int>::max());
    plainLine->setGeometry(10, 10, 113, 25);
    window.show();
    QCoreApplication::processEvents();
    const double unguarded = paste(plainLine, dictionaryText(1000 * 1000, false));
    const double unguardedBlink = timed(plainLine, [] {});
    line(QStringLiteral("A line edit without the guard, 1 MB: paste %1 ms, then %2 ms for each blink of the cursor")
             .arg(unguarded, 0, 'f', 0)
             .arg(unguardedBlink, 0, 'f', 0));
}

} // namespace bench
