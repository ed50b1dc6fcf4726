// Long text in the text boxes: a paste of any size is taken whole or refused
// with a message, never cut, and the box keeps its text; the quiz refuses a
// stored word too long for its word box instead of freezing on it.
#include "support/fakes.h"
#include "support/widgets.h"
#include "support/wordbank.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>

namespace {

// Builds the refusal message the program is expected to show: `limit` is the box's size in
// characters and `length` is how long the text would have become with the paste. For example,
// "kept" plus 9997 pasted characters gives `length` 10001 against `limit` 10000.
QString tooLong(int limit, qint64 length)
{
    return QStringLiteral("文字太长，没有放入文本框！这个文本框最多容纳 %1 个字符，放入后会有 %2 个字符。")
        .arg(limit)
        .arg(length);
}

// The ways a user puts text into a box.
enum class Route { CtrlV, ShiftInsert, MenuPaste, Drop };

// Puts `text` into `box` the way a user would along `route`, so that each route reaches the box's
// own handling rather than a direct setText. Every route except Drop goes through the system
// clipboard, which is overwritten.
void pasteInto(QWidget *box, const QString &text, Route route)
{
    // Focus first, so that the key clicks and the paste action land on this box.
    box->setFocus();
    switch (route) {
    case Route::CtrlV:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Route::ShiftInsert:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    // For a QPlainTextEdit, the context menu and the drop events are handled by its viewport, not
    // by the outer widget. A QLineEdit takes them itself.
    case Route::MenuPaste: {
        QApplication::clipboard()->setText(text);
        auto *plain = qobject_cast<QPlainTextEdit *>(box);
        QWidget *target = plain ? plain->viewport() : box;
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &menuEvent);
        // The menu is found as the application's active popup, so the context menu event must
        // leave it open once sendEvent returns.
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // A QVERIFY here returns only from this helper, not from the test. The caller therefore
        // checks QTest::currentTestFailed afterwards.
        QVERIFY(menu);
        // The entry that pastes: the line edit's and the text edit's menus
        // name it alike.
        QAction *paste = nullptr;
        // The loop has no break, so when more than one entry matches, the last one is used.
        for (QAction *action : menu->actions()) {
            if (action->text().startsWith(QStringLiteral("粘贴")) || action->text().startsWith(QStringLiteral("&Paste")))
                paste = action;
        }
        QVERIFY(paste && paste->isEnabled());
        paste->trigger();
        // Closed explicitly so that no popup is left open over the next step or the next row.
        menu->close();
        break;
    }
    case Route::Drop: {
        auto *plain = qobject_cast<QPlainTextEdit *>(box);
        QWidget *target = plain ? plain->viewport() : box;
        QMimeData data;
        data.setText(text);
        // The drop point is near the right edge, at mid height, which puts the insertion at the
        // end of the existing text. The "taken whole" branch of the test relies on this when it
        // compares against `before + pasted`.
        const QPoint at(target->width() - 2, target->height() / 2);
        // Enter, move and drop are sent in the order a real drag delivers them, all with the same
        // mime data. That data lives on this stack frame, so it stays valid until the drop has
        // been handled.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        break;
    }
    }
}

} // namespace

// Lets Route be stored in a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(Route)

class LongTextTest : public QObject {
    Q_OBJECT

private:
    // The program on a small word bank, with the screen of `box` open;
    // returns the box.
    static QWidget *openBox(TestProgram &t, const QString &box)
    {
        // Each call writes a fresh six-word bank into this program's own folder before start, so
        // the screens that read the bank find it.
        wordstore::createStore(t.dir() + QStringLiteral("/ecdict.mdb"), wordbank::numbered(6));
        t.program->start();
        // The grid cell is opened for editing on row 0, column 0. When the view has no index
        // widget there, the editor is found as the grid's QLineEdit child instead.
        if (box == QLatin1String("Form1.cell")) {
            // A word's cell in the grid, being edited.
            click(t.program->main().Image3);
            QTableView *grid = t.program->form1().DataGrid1;
            grid->edit(grid->model()->index(0, 0));
            return grid->indexWidget(grid->model()->index(0, 0)) ? grid->indexWidget(grid->model()->index(0, 0))
                                                                  : grid->findChild<QLineEdit *>();
        }
        // Any other name starting with "Form1" selects Text1 when it ends in "Text1", and
        // otherwise Text2.
        if (box.startsWith(QLatin1String("Form1"))) {
            click(t.program->main().Image3);
            return box.endsWith(QLatin1String("Text1")) ? static_cast<QWidget *>(t.program->form1().Text1)
                                                        : t.program->form1().Text2;
        }
        if (box == QLatin1String("Form2.Text1")) {
            click(t.program->main().Image2);
            return t.program->form2().Text1;
        }
        // Every name not matched above falls through to the quiz screen's Text1.
        click(t.program->main().Image4[0]);
        return t.program->form4().Text1;
    }

private slots:
    void aPasteIsTakenWholeOrRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<Route>("route");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("lineBreaks");
        // A non-zero limit means the paste must be refused with that limit in the message. Zero
        // means the paste must be taken.
        QTest::addColumn<int>("limit"); // 0: the paste fits

        const QString word = QStringLiteral("kept");
        // The four boxes with a 10000-character limit each get the same seven rows, with "kept"
        // already in the box.
        for (const char *box : {"Form1.Text1", "Form1.Text2", "Form1.cell", "Form4.Text1"}) {
            QTest::addRow("%s, 10 MB by Ctrl+V", box) << box << Route::CtrlV << word << 10000000 << false << 10000;
            QTest::addRow("%s, 10 MB by Shift+Insert", box)
                << box << Route::ShiftInsert << word << 10000000 << false << 10000;
            QTest::addRow("%s, 10 MB from the menu", box)
                << box << Route::MenuPaste << word << 10000000 << false << 10000;
            QTest::addRow("%s, 10 MB dropped", box) << box << Route::Drop << word << 10000000 << false << 10000;
            // 4 + 9997 = 10001 characters, one over the limit, so the paste is refused. The next
            // row gives 4 + 9996 = 10000 exactly, so it is accepted.
            QTest::addRow("%s, one more than fits", box) << box << Route::CtrlV << word << 9997 << false << 10000;
            QTest::addRow("%s, up to the limit", box) << box << Route::CtrlV << word << 9996 << false << 0;
            // An empty box filled through the menu with exactly 10000 characters, the whole limit.
            QTest::addRow("%s, up to the limit from the menu", box)
                << box << Route::MenuPaste << QString() << 10000 << false << 0;
        }
        // The read-aloud box starts out holding this 13-character prompt, and its limit is 100000.
        const QString prompt = QStringLiteral("请输入要朗读的短语或句子！");
        const char *box = "Form2.Text1";
        QTest::addRow("%s, 10 MB by Ctrl+V", box) << box << Route::CtrlV << prompt << 10000000 << false << 100000;
        QTest::addRow("%s, 10 MB in lines by Ctrl+V", box)
            << box << Route::CtrlV << prompt << 10000000 << true << 100000;
        QTest::addRow("%s, 10 MB from the menu", box) << box << Route::MenuPaste << prompt << 10000000 << false
                                                      << 100000;
        QTest::addRow("%s, 10 MB dropped", box) << box << Route::Drop << prompt << 10000000 << false << 100000;
        // 13 + 99988 = 100001 is one over, so refused. In the next two rows 13 + 99987 = 100000 is
        // exactly full, so taken, once with line breaks in the pasted text and once without.
        QTest::addRow("%s, one more than fits", box) << box << Route::CtrlV << prompt << 99988 << false << 100000;
        QTest::addRow("%s, up to the limit", box) << box << Route::CtrlV << prompt << 99987 << false << 0;
        QTest::addRow("%s, up to the limit in lines", box) << box << Route::CtrlV << prompt << 99987 << true << 0;
    }

    void aPasteIsTakenWholeOrRefused()
    {
        QFETCH(QString, box);
        QFETCH(Route, route);
        QFETCH(QString, before);
        QFETCH(int, size);
        QFETCH(bool, lineBreaks);
        QFETCH(int, limit);
        TestProgram t;
        QWidget *w = openBox(t, box);
        // Waits until the window is exposed, so that focus, key clicks and the menu reach a shown
        // widget.
        QVERIFY(QTest::qWaitForWindowExposed(w->window()));
        setTextOf(w, before);
        const QString pasted = dictionaryText(size, lineBreaks);
        pasteInto(w, pasted, route);
        // A QVERIFY that failed inside pasteInto has already recorded the failure. Returning here
        // stops the checks below from running on a paste that never happened.
        if (QTest::currentTestFailed())
            return;
        // Runs any queued events, so that a message posted by the guard has arrived before
        // `messages` is read.
        QCoreApplication::processEvents();

        QVERIFY(t.messages.errors.isEmpty());
        if (limit) {
            // The expected length counts the text already in the box plus the whole paste. The box
            // must still hold exactly `before`, with nothing partly inserted.
            QCOMPARE(t.messages.messages, QStringList{tooLong(limit, before.size() + pasted.size())});
            QCOMPARE(textOf(w), before);
        } else {
            QCOMPARE(t.messages.messages, QStringList());
            // Taken whole, at the end, where the cursor was.
            QCOMPARE(textOf(w).size(), before.size() + pasted.size());
            // QVERIFY is used rather than QCOMPARE, so that a mismatch does not print two strings
            // of up to ten million characters.
            QVERIFY(textOf(w) == before + pasted);
        }
    }

    // Typing is checked the same way, one character at a time.
    void typingStopsAtTheLimitWithAMessage_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("limit");
        QTest::newRow("Form1.Text1") << "Form1.Text1" << 10000;
        QTest::newRow("Form1.Text2") << "Form1.Text2" << 10000;
        QTest::newRow("Form4.Text1") << "Form4.Text1" << 10000;
        QTest::newRow("Form2.Text1") << "Form2.Text1" << 100000;
    }
    void typingStopsAtTheLimitWithAMessage()
    {
        QFETCH(QString, box);
        QFETCH(int, limit);
        TestProgram t;
        QWidget *w = openBox(t, box);
        QVERIFY(QTest::qWaitForWindowExposed(w->window()));
        // One character short of full: typing "x" brings the box to the limit, and "y" would reach
        // limit + 1, which is the length named in the message.
        const QString full = dictionaryText(limit - 1, false);
        setTextOf(w, full);
        w->setFocus();
        QTest::keyClicks(w, QStringLiteral("xy"));
        QCOMPARE(t.messages.messages, QStringList{tooLong(limit, limit + 1)});
        QVERIFY(textOf(w) == full + QStringLiteral("x"));
        // A selection that the typed letter replaces leaves room.
        QTest::keyClick(w, Qt::Key_Left, Qt::ShiftModifier);
        // With the "x" selected, typing "z" replaces it and keeps the length at the limit. No
        // second message follows, and "z" takes the place of "x".
        QTest::keyClicks(w, QStringLiteral("z"));
        QCOMPARE(t.messages.messages.size(), 1);
        QVERIFY(textOf(w) == full + QStringLiteral("z"));
    }

    // Text put in by a way the guard does not watch is undone, and told.
    void anInsertBeyondTheLimitIsUndone()
    {
        TestProgram t;
        auto *w = qobject_cast<QLineEdit *>(openBox(t, QStringLiteral("Form1.Text1")));
        w->setText(QStringLiteral("kept"));
        // QLineEdit::insert bypasses the key and paste routes. 4 + 10000 = 10004 characters must
        // be rolled back to "kept".
        w->insert(dictionaryText(10000, false));
        QCOMPARE(w->text(), QStringLiteral("kept"));
        // The message is polled until it arrives or the wait times out, so it may be shown after
        // insert returns rather than during it.
        QTRY_COMPARE(t.messages.messages, QStringList{tooLong(10000, 10004)});
    }

    void theQuizRefusesAWordTooLongForItsBox_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("shown");
        // Rows 10000000 and 10001 are over the word box's 10000 and must be refused. 10000 fits
        // exactly and is shown.
        QTest::newRow("10 MB") << 10000000 << false;
        QTest::newRow("one more than fits") << 10001 << false;
        QTest::newRow("as long as fits") << 10000 << true;
    }
    void theQuizRefusesAWordTooLongForItsBox()
    {
        QFETCH(int, size);
        QFETCH(bool, shown);
        TestProgram t;
        QString word = dictionaryText(size, false);
        // The long word is stored at row 1 of the five-word bank, between "zero" and "two".
        word[0] = u'W';
        wordstore::createStore(t.dir() + QStringLiteral("/ecdict.mdb"),
                               {{"zero", "零"}, {word, "长词"}, {"two", "二"}, {"three", "三"}, {"four", "四"}});
        t.program->start();
        click(t.program->main().Image4[0]);
        Form4 &f = t.program->form4();
        if (shown)
            t.speech.failSpeak = true; // spelling it out would take minutes
        t.random.script = {0.4, 0.0}; // row 1
        click(f.Command1);

        // Whether the word is refused or shown, the program keeps running and the quiz button
        // stays usable.
        QCOMPARE(t.endCount, 0);
        QVERIFY(f.Command1->isEnabled());
        // Exactly one error in both cases: the refusal when the word is too long, and, when the
        // word is shown, the one reported while the speech is set to fail.
        QCOMPARE(t.messages.errors.size(), 1);
        if (shown) {
            // Shown whole; the speech that follows reads the same text.
            QVERIFY(f.Text1->text() == word);
            QCOMPARE(f.CorrectAnswer, QStringLiteral("长词"));
            return;
        }
        const QString error = t.messages.errors.first();
        // The error starts with the word's first 40 characters and its full length, then names the
        // 10000-character display limit. `qPrintable(error)` prints the actual text if the check
        // fails.
        QVERIFY2(error.startsWith(QStringLiteral("单词“%1…”太长（%2 个字符）").arg(word.left(40)).arg(size)),
                 qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("最多显示 10000 个字符")), qPrintable(error));
        // Nothing cut shows: the box, the options and the answer stay as they were.
        QCOMPARE(f.Text1->text(), QString());
        QCOMPARE(f.Option1->text(), QString());
        QCOMPARE(f.CorrectAnswer, QString());
        QCOMPARE(t.speech.texts(), QStringList());

        // The next turn on a word that fits goes on as usual.
        t.messages.errors.clear();
        // A second turn that lands on "two" shows that the refusal left no state behind: the word
        // is shown and spoken once.
        t.random.script = {0.7, 0.0}; // row 2
        click(f.Command1);
        QCOMPARE(t.messages.errors, QStringList());
        QCOMPARE(f.Text1->text(), QStringLiteral("two"));
        QCOMPARE(t.speech.texts(), QStringList{QStringLiteral("two")});
    }
};

// Builds the test runner's main function around LongTextTest.
QTEST_MAIN(LongTextTest)
#include "tst_longtext.moc"
