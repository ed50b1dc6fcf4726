// The read-aloud screen: its layout, the speak press and the back press.
#include "support/fakes.h"
#include "support/widgets.h"

#include <QTest>

// Each slot builds its own TestProgram, starts it and opens Form2 through open, so no state
// carries over from one slot to the next.
class ReadAloudTest : public QObject {
    Q_OBJECT

private:
    // Returns what TestProgram::open gives for the program's form2(). The reopening slot calls it
    // again after the back press but keeps using the reference from the first call, so it relies
    // on form2() naming the same Form2 object both times.
    static Form2 &open(TestProgram &t) { return t.open(t.program->form2()); }

private slots:
    void isLaidOut()
    {
        TestProgram t;
        t.program->start();
        Form2 &f = open(t);
        QWidget *w = f.window();
        QCOMPARE(w->windowTitle(), QStringLiteral("朗读"));
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        // Exact rectangles for the window and every control, so any change to the layout must
        // update these values.
        QCOMPARE(w->geometry(), QRect(466, 233, 623, 375));

        QCOMPARE(f.Text1->toPlainText(), QStringLiteral("请输入要朗读的短语或句子！"));
        QCOMPARE(f.Text1->geometry(), QRect(40, 16, 537, 281));
        QCOMPARE(f.Text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(f.Text1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(f.Text1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(!f.Text1->isReadOnly());
        QCOMPARE(f.Command2->text(), QStringLiteral("朗读"));
        QCOMPARE(f.Command2->geometry(), QRect(240, 320, 81, 33));
        QCOMPARE(f.Command1->text(), QStringLiteral("返回"));
        QCOMPARE(f.Command1->geometry(), QRect(384, 320, 81, 33));
        QCOMPARE(f.Combo1->geometry(), QRect(32, 344, 121, 20));
        QCOMPARE(f.Label1->text(), QStringLiteral("要朗读中文请选择Chinese (Mandarin, latin as English)"));
        // At its place, at least its laid-out size, its whole text shown,
        // and over no other control.
        const QRect label = f.Label1->geometry();
        QCOMPARE(label.topLeft(), QPoint(24, 312));
        QVERIFY(label.width() >= 153 && label.height() >= 17);
        // The label must either wrap or fit its whole text on one line. The next check then
        // requires the wrapped height to fit inside its rectangle.
        QVERIFY(f.Label1->wordWrap() || f.Label1->fontMetrics().horizontalAdvance(f.Label1->text()) <= label.width());
        QVERIFY(f.Label1->heightForWidth(label.width()) <= label.height());
        // The label is checked against each of the four other controls; on failure the message
        // names the control it overlaps.
        for (QWidget *other : {static_cast<QWidget *>(f.Text1), static_cast<QWidget *>(f.Command2),
                               static_cast<QWidget *>(f.Combo1), static_cast<QWidget *>(f.Command1)})
            QVERIFY2(!label.intersects(other->geometry()), qPrintable(other->objectName()));
        QVERIFY(f.Label1->autoFillBackground()); // opaque over the picture
        QVERIFY(!f.Command1->isDefault() && !f.Command2->isDefault());

        // Tab order Command1, Combo1, Command2, Text1; "返回" holds the focus.
        QCOMPARE(w->focusWidget(), f.Command1.data());
        QCOMPARE(tabOrder(f.Command1), (QList<QWidget *>{f.Command1, f.Combo1, f.Command2, f.Text1}));
        // With tabChangesFocus set, Tab in the text box moves the focus instead of typing a tab,
        // so the four-stop chain stays reachable from the box.
        QVERIFY(f.Text1->tabChangesFocus());
    }

    // Whitespace-only and untrimmed text is spoken exactly as it stands; only an empty box is
    // refused.
    void speakPressSpeaksTheTextAsItStandsAndPutsThePromptBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("laid-out prompt") << "请输入要朗读的短语或句子！";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("line breaks") << "\n\n";
        QTest::newRow("untrimmed, mixed") << " Hello,\tworld\n  你好 ";
    }
    void speakPressSpeaksTheTextAsItStandsAndPutsThePromptBack()
    {
        QFETCH(QString, text);
        TestProgram t;
        t.program->start();
        Form2 &f = open(t);
        f.Text1->setPlainText(text);
        PaintWatch watch(f.Command2);
        bool enabledDuring = true, paintedBefore = false;
        // onSpeak runs inside the speak call, so it records whether the button was enabled while
        // speaking. It also records whether a disabled paint had already happened before the
        // engine received the text.
        t.speech.onSpeak = [&](const QString &) {
            enabledDuring = f.Command2->isEnabled();
            paintedBefore = watch.paintedDisabled;
        };
        click(f.Command2);
        QVERIFY(t.messages.errors.isEmpty());
        QVERIFY(t.messages.messages.isEmpty());
        QCOMPARE(t.speech.texts(), QStringList{text});
        // Combo1 is left untouched, so the speech uses the screen's first voice.
        QCOMPARE(t.speech.spoken.first().voice, QStringLiteral("English (America)"));
        QVERIFY(!enabledDuring);
        QVERIFY(paintedBefore); // the screen shows the disabled button during the speech
        QVERIFY(f.Command2->isEnabled());
        QCOMPARE(f.Text1->toPlainText(), Form2::promptText());
        // Only the prompt row is required to yield sound samples; the other rows accept whatever
        // count the engine gives.
        if (text == Form2::promptText())
            QVERIFY(t.speech.spoken.first().samples > 0);
    }

    void anEmptyBoxGivesTheMessageAndNothingElse()
    {
        TestProgram t;
        t.program->start();
        Form2 &f = open(t);
        f.Text1->clear();
        click(f.Command2);
        // An empty box shows the prompt as a message, speaks nothing, leaves the box empty instead
        // of refilling it and keeps the button enabled.
        QCOMPARE(t.messages.messages, QStringList{QStringLiteral("请输入要朗读的短语或句子！")});
        QVERIFY(t.speech.spoken.isEmpty());
        QVERIFY(f.Text1->toPlainText().isEmpty());
        QVERIFY(f.Command2->isEnabled());
    }

    void aFailedSpeechEnablesTheButtonAndKeepsTheText()
    {
        TestProgram t;
        t.program->start();
        Form2 &f = open(t);
        f.Text1->setPlainText(QStringLiteral("my own long sentence"));
        t.speech.failSpeak = true;
        bool enabledDuring = true;
        t.speech.onSpeak = [&](const QString &) { enabledDuring = f.Command2->isEnabled(); };
        click(f.Command2);
        QCOMPARE(t.messages.errors.size(), 1);
        QVERIFY(!enabledDuring);
        QVERIFY(f.Command2->isEnabled());
        QCOMPARE(f.Text1->toPlainText(), QStringLiteral("my own long sentence"));

        t.speech.failSpeak = false; // and the next press speaks it
        click(f.Command2);
        // The failed press adds nothing to the spoken list; only the retry appears, and only that
        // success puts the prompt back.
        QCOMPARE(t.speech.texts(), QStringList{QStringLiteral("my own long sentence")});
        QCOMPARE(f.Text1->toPlainText(), Form2::promptText());
    }

    void aLongTextGoesWholeToTheEngine()
    {
        TestProgram t;
        t.program->start();
        Form2 &f = open(t);
        // Only the last word tells whether the end arrived: compare with the
        // same text without it.
        const QString blanks(99998, u' ');
        // 1 + 99998 + 1 = 100000 characters. The second text has the same length but ends in a
        // blank, so more samples for the first shows that its final b was voiced.
        const QString whole = QStringLiteral("a") + blanks + QStringLiteral("b");
        f.Text1->setPlainText(whole);
        click(f.Command2);
        f.Text1->setPlainText(QStringLiteral("a") + blanks + QStringLiteral(" "));
        click(f.Command2);
        QVERIFY(t.messages.errors.isEmpty());
        QCOMPARE(t.speech.spoken.size(), 2);
        QCOMPARE(t.speech.spoken[0].text.size(), 100000);
        QCOMPARE(t.speech.spoken[0].text, whole);
        QVERIFY(t.speech.spoken[0].samples > t.speech.spoken[1].samples);
    }

    void reopeningStartsAgainButASecondClickKeepsTheScreen()
    {
        TestProgram t;
        t.program->start();
        Form2 &f = open(t);
        f.Text1->setPlainText(QStringLiteral("kept"));
        chooseEntry(f.Combo1, 2);
        // The Speaker pointer is kept so the second Image2 click can be shown to reuse the same
        // voice object rather than build a new one.
        const speech::Voice *voice = f.Speaker.get();
        const QString chosen = f.Combo1->itemText(2);

        click(t.program->main().Image2); // already open: no second load
        QCOMPARE(f.Text1->toPlainText(), QStringLiteral("kept"));
        QCOMPARE(f.Combo1->currentIndex(), 2);
        QCOMPARE(f.Speaker.get(), voice);
        QCOMPARE(f.Speaker->voice().description, chosen);

        click(f.Command1);
        TestProgram::settle();
        QVERIFY(!f.isLoaded());
        // The back press unloads the screen and drops its Speaker. Reopening restores the prompt,
        // index 0 and the default voice.
        QVERIFY(!f.Speaker);
        QVERIFY(t.program->main().isLoaded());
        open(t);
        QCOMPARE(f.Text1->toPlainText(), Form2::promptText());
        QCOMPARE(f.Combo1->currentIndex(), 0);
        click(f.Command2);
        QCOMPARE(t.speech.spoken.last().voice, QStringLiteral("English (America)"));
    }

    void backShowsAClosedStartScreenAgain()
    {
        TestProgram t;
        t.program->start();
        Form2 &f = open(t);
        // Image8 closes the start screen while the read-aloud screen stays open; the back press
        // must load the start screen again.
        click(t.program->main().Image8);
        TestProgram::settle();
        QVERIFY(!t.program->main().isLoaded());
        click(f.Command1);
        TestProgram::settle();
        QVERIFY(t.program->main().isLoaded());
        QVERIFY(!f.isLoaded());
        // The program has not ended, even though for a while no start screen was loaded.
        QCOMPARE(t.endCount, 0);
    }
};

QTEST_MAIN(ReadAloudTest)
#include "tst_readaloud.moc"
