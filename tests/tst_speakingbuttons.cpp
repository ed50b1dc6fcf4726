// The two buttons that are disabled while their screen speaks, "朗读" on the
// read-aloud screen and "开始" on the word quiz: shown disabled during the
// speech, enabled again afterwards (also after a failed speech), and the
// clicks the pupil makes meanwhile are dropped, not run afterwards.
#include "support/fakes.h"
#include "support/widgets.h"

#include "wordstore/wordstore.h"

#include <QMouseEvent>
#include <QTest>
#include <QWindow>

namespace {

// A click as the window system delivers it: press and release queued for the
// control's window, to be routed to the control when the queue is next run.
void postClick(QWidget *control)
{
    QWidget *window = control->window();
    const QPoint local = control->mapTo(window, control->rect().center());
    const QPoint global = window->mapToGlobal(local);
    QCoreApplication::postEvent(window->windowHandle(),
                                new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(window->windowHandle(),
                                new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                Qt::NoButton, Qt::NoModifier));
}

} // namespace

class SpeakingButtonsTest : public QObject {
    Q_OBJECT

private:
    // The screen's button that speaks, and its way back.
    struct Opened {
        QWidget *speakButton;
        QWidget *backButton;
    };
    static Opened open(TestProgram &t, const QString &screen)
    {
        wordstore::createStore(t.dir() + QStringLiteral("/ecdict.mdb"),
                               {{"apple", "苹果"}, {"pear", "梨"}, {"plum", "李子"}});
        t.program->start();
        if (screen == QLatin1String("Form2"))
            click(t.program->main().Image2);
        else
            click(t.program->main().Image4[0]);
        QWidget *w = t.runtime().screen(screen).window();
        Q_ASSERT(w);
        // As for a user, the window is on the screen before anything is pressed.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(w)); }();
        if (screen == QLatin1String("Form2"))
            return {t.program->form2().Command2, t.program->form2().Command1};
        return {t.program->form4().Command1, t.program->form4().Command2};
    }

private slots:
    void disabledWhileSpeakingAndClicksMeanwhileDropped_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("speechFails");
        QTest::newRow("Form2 朗读") << "Form2" << false;
        QTest::newRow("Form2 朗读, speech fails") << "Form2" << true;
        QTest::newRow("Form4 开始") << "Form4" << false;
        QTest::newRow("Form4 开始, speech fails") << "Form4" << true;
    }
    void disabledWhileSpeakingAndClicksMeanwhileDropped()
    {
        QFETCH(QString, screen);
        QFETCH(bool, speechFails);
        TestProgram t;
        const Opened s = open(t, screen);
        MainForm &m = t.program->main();

        PaintWatch watch(s.speakButton);
        bool enabledDuring = true, paintedBefore = false;
        int speeches = 0;
        t.speech.failSpeak = speechFails;
        t.speech.onSpeak = [&](const QString &) {
            ++speeches;
            enabledDuring = s.speakButton->isEnabled();
            paintedBefore = watch.paintedDisabled;
            // The pupil goes on clicking while the first speech lasts: the
            // speaking button again and again, the way back, the start screen.
            for (int i = 0; i < 5; ++i)
                postClick(s.speakButton);
            postClick(s.backButton);
            postClick(m.Image7);
        };
        click(s.speakButton);
        QTest::qWait(100); // whatever is still queued gets its chance to run

        QCOMPARE(speeches, 1);
        QVERIFY(!enabledDuring);
        QVERIFY(paintedBefore); // the screen shows the disabled button during the speech
        QVERIFY(s.speakButton->isEnabled());
        QCOMPARE(t.messages.errors.size(), speechFails ? 1 : 0);
        QVERIFY(t.runtime().screen(screen).isLoaded()); // the way back was not taken
        QVERIFY(!t.program->form3().isLoaded());
        QVERIFY(t.messages.messages.isEmpty());

        // A click after the speech is a click again.
        t.speech.onSpeak = [&](const QString &) { ++speeches; };
        t.speech.failSpeak = false;
        click(s.speakButton);
        QCOMPARE(speeches, 2);
        QVERIFY(s.speakButton->isEnabled());
    }
};

QTEST_MAIN(SpeakingButtonsTest)
#include "tst_speakingbuttons.moc"
