// The word bank editor Form1: its controls, the grid and the navigation bar,
// adding a word, editing and deleting in the grid, and the way back.
#include "support/fakes.h"
#include "support/wordbank.h"
#include "support/widgets.h"

#include "wordstore/wordstore.h"
#include "wordstore/wordtable.h"

#include <QFile>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using wordstore::Word;

namespace {

// Texts the program shows for an empty word and for a word already held; the tests compare
// messages against them word for word.
const QString emptyWord = QStringLiteral("添加单词为空，请重新输入!");
const QString wordExists = QStringLiteral("添加的单词已存在!请输入下一个单词!");

// Created in this order, so rowid order and grid rows run apple 0, pear 1, plum 2, peach 3, grape
// 4; the row numbers used in the tests below rely on it.
const QList<Word> fruit{{"apple", "苹果"}, {"pear", "梨"}, {"plum", "李子"}, {"peach", "桃"}, {"grape", "葡萄"}};

// Types text as a user does: letters as keys, the rest (Chinese, emoji)
// committed by an input method.
void type(QWidget *box, const QString &text)
{
    // Non-ASCII characters gathered since the last key click; they are sent together as one
    // commit.
    QString pending;
    auto commit = [&] {
        if (pending.isEmpty())
            return;
        QInputMethodEvent event;
        event.setCommitString(pending);
        QCoreApplication::sendEvent(box, &event);
        pending.clear();
    };
    for (const QChar c : text) {
        // Printable ASCII (0x20 to 0x7e) goes as real key clicks, and any pending text is
        // committed first so the characters arrive in order. For "it's 🍋", five key clicks are
        // sent and then the emoji's two UTF-16 units as one commit, so the pair is never split.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            commit();
            QTest::keyClick(box, char(c.unicode()));
        } else {
            pending += c;
        }
    }
    // Sends whatever is left at the end, such as a trailing Chinese word.
    commit();
}

QString bankPath(TestProgram &t)
{
    // The file that the program opens as its word bank; error texts are checked to name this path.
    return t.dir() + QStringLiteral("/ecdict.mdb");
}

// Starts the program on a word bank of these words (none: no file) and opens
// the editor from the start screen.
Form1 &openEditor(TestProgram &t, const QList<Word> *words = &fruit)
{
    // With null no file is made, so a test can lay down its own file first or leave none at all.
    if (words)
        wordstore::createStore(bankPath(t), *words);
    t.program->start();
    // Image3 on the start screen opens the editor; tests keep using the returned reference across
    // reopen calls.
    click(t.program->main().Image3);
    return t.program->form1();
}

void reopen(TestProgram &t)
{
    // Command1 closes the editor, and settle lets the close finish before Image3 opens it again,
    // so the program reads the bank afresh.
    click(t.program->form1().Command1);
    TestProgram::settle();
    click(t.program->main().Image3);
}

QList<Word> gridWords(Form1 &f)
{
    QAbstractItemModel *model = f.DataGrid1->model();
    // The model hands out its rows in batches; fetching until canFetchMore is false makes rowCount
    // cover every stored row before any is read.
    while (model->canFetchMore({}))
        model->fetchMore({});
    QList<Word> words;
    for (int row = 0; row < model->rowCount(); ++row)
        words.append({model->index(row, 0).data().toString(), model->index(row, 1).data().toString()});
    return words;
}

void clickRow(Form1 &f, int row, Qt::KeyboardModifiers modifiers = {})
{
    const QModelIndex index = f.DataGrid1->model()->index(row, 0);
    // Scrolling first puts the row's rectangle inside the viewport, where the click lands; a row
    // outside the visible area would otherwise be missed.
    f.DataGrid1->scrollTo(index);
    QTest::mouseClick(f.DataGrid1->viewport(), Qt::LeftButton, modifiers, f.DataGrid1->visualRect(index).center());
}

// Opens a cell's editor with a double click and types text over its value,
// leaving the editor open.
void startEdit(Form1 &f, int row, int column, const QString &text)
{
    const QModelIndex index = f.DataGrid1->model()->index(row, column);
    f.DataGrid1->scrollTo(index);
    const QPoint at = f.DataGrid1->visualRect(index).center();
    // The single click makes the cell current before the double click opens its editor.
    QTest::mouseClick(f.DataGrid1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f.DataGrid1->viewport(), Qt::LeftButton, {}, at);
    auto *editor = f.DataGrid1->viewport()->findChild<QLineEdit *>();
    // On failure QVERIFY returns only from this helper; editCell checks currentTestFailed before
    // it goes on.
    QVERIFY(editor);
    // Select all and Backspace clear the old value so that the typed text replaces it; with empty
    // text the editor is left empty.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    type(editor, text);
}

// Edits a cell as a user does: a double click, new text, Enter.
void editCell(Form1 &f, int row, int column, const QString &text)
{
    startEdit(f, row, column, text);
    // Stops here if startEdit failed, since there is no editor to press Enter in.
    if (QTest::currentTestFailed())
        return;
    QTest::keyClick(f.DataGrid1->viewport()->findChild<QLineEdit *>(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the edit is stored once the editor has closed
}

// The grid's open cell editor, if any.
QLineEdit *openEditorOf(Form1 &f)
{
    for (QLineEdit *editor : f.DataGrid1->viewport()->findChildren<QLineEdit *>()) {
        // Only a visible line edit counts, so a hidden child of the viewport is not taken for an
        // open editor.
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

// A right click on a row, as a user makes it: press, release, context menu.
// Returns the menu that opened, if any.
QMenu *rightClickRow(Form1 &f, int row)
{
    QWidget *viewport = f.DataGrid1->viewport();
    // The centre of the row's translation cell.
    const QPoint at = f.DataGrid1->visualRect(f.DataGrid1->model()->index(row, 1)).center();
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    // A press and a release alone raise no context menu event, so one is sent with the point in
    // viewport and screen coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &event);
    // Null when no menu popped up.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// What a user saw in a modal message box, answered by a timer once it opens.
struct SeenBox {
    // Set once a box was seen; it stays false if none opened.
    bool shown = false;
    QString text;
    bool noIsDefault = false;
    // Caption of the default button, or empty when the box has none.
    QString defaultText;
};

// Answers the next modal message box: a key pressed on the widget that holds
// its focus, or (no key) a click on its "yes" button.
void answerNextBox(SeenBox &seen, int key, Qt::KeyboardModifiers modifiers = {})
{
    // A modal box's exec blocks the caller until it is answered, so the answer comes from a timer
    // that polls every 10 ms inside the box's own event loop. It must be armed before the action
    // that opens the box.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &seen, key, modifiers] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Goes on polling until the active modal widget is a message box.
        if (!box)
            return;
        // Stopped and deleted at the first box, so only that box is answered.
        poll->stop();
        poll->deleteLater();
        seen.shown = true;
        seen.text = box->text();
        seen.noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        seen.defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        // Key 0 means a click on the Yes button, wherever the focus is.
        if (key == 0) {
            box->button(QMessageBox::Yes)->click();
            return;
        }
        // The key goes to the box's focused button, as a user's key press would, so the box's own
        // handling of Enter and Esc decides the answer.
        QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    });
    poll->start(10);
}

} // namespace

class EditorTest : public QObject {
    Q_OBJECT

private slots:
    // As the program starts: Qt's own texts (the boxes' buttons) in Chinese.
    void initTestCase() { setUpApplication(); }

    void opensWithItsControlsLaidOut()
    {
        TestProgram t;
        Form1 &f = openEditor(t);
        QVERIFY(t.messages.errors.isEmpty());
        QWidget *w = f.window();
        QCOMPARE(w->windowTitle(), QStringLiteral("字典查看"));
        QCOMPARE(w->geometry(), QRect(466, 233, 623, 375));
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);

        QCOMPARE(f.Label1->text(), QStringLiteral("请输入新单词"));
        QCOMPARE(f.Label1->geometry(), QRect(40, 32, 81, 17));
        QCOMPARE(f.Label2->text(), QStringLiteral("请输入中文翻译"));
        QCOMPARE(f.Label2->geometry(), QRect(24, 112, 105, 17));
        QVERIFY(!f.Label1->autoFillBackground() && !f.Label2->autoFillBackground()); // transparent
        QCOMPARE(f.Text1->geometry(), QRect(24, 64, 113, 25));
        QCOMPARE(f.Text2->geometry(), QRect(24, 144, 113, 25));
        QVERIFY(f.Text1->text().isEmpty() && f.Text2->text().isEmpty());
        QCOMPARE(f.Command2->text(), QStringLiteral("添加新单词"));
        QCOMPARE(f.Command2->geometry(), QRect(24, 272, 113, 25));
        QCOMPARE(f.Command1->text(), QStringLiteral("返回"));
        QCOMPARE(f.Command1->geometry(), QRect(24, 312, 113, 25));
        QVERIFY(!f.Command1->isDefault() && !f.Command2->isDefault());
        QVERIFY(!f.Command1->autoDefault() && !f.Command2->autoDefault());

        QCOMPARE(f.DataGrid1->geometry(), QRect(192, 16, 377, 305));
        QCOMPARE(f.DataGrid1->font().family(), QStringLiteral("宋体"));
        QCOMPARE(f.DataGrid1->font().pointSize(), 9);
        QCOMPARE(f.DataGrid1->horizontalHeader()->font().family(), QStringLiteral("宋体"));
        QCOMPARE(f.DataGrid1->model()->columnCount(), 2);
        QCOMPARE(f.DataGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("单词"));
        QCOMPARE(f.DataGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("中文翻译"));
        // All five rows, in stored order.
        QCOMPARE(gridWords(f), fruit);

        QCOMPARE(f.Adodc1->geometry(), QRect(280, 336, 201, 25));
        QCOMPARE(f.Adodc1->caption(), QStringLiteral("单词查看"));
        QCOMPARE(f.Adodc1->font().family(), QStringLiteral("宋体"));
        QCOMPARE(f.Adodc1->font().pointSize(), 9);
        // The bar takes the palette's base and text colours in place of its window colours.
        QCOMPARE(f.Adodc1->palette().color(QPalette::Window), f.Adodc1->palette().color(QPalette::Base));
        QCOMPARE(f.Adodc1->palette().color(QPalette::WindowText), f.Adodc1->palette().color(QPalette::Text));
        // First and previous left of the caption, next and last right of it.
        QWidget *caption = f.Adodc1->findChild<QLabel *>(QStringLiteral("caption"));
        QVERIFY(f.Adodc1->firstButton()->x() < f.Adodc1->previousButton()->x());
        QVERIFY(f.Adodc1->previousButton()->geometry().right() <= caption->x());
        QVERIFY(caption->geometry().right() <= f.Adodc1->nextButton()->x());
        QVERIFY(f.Adodc1->nextButton()->x() < f.Adodc1->lastButton()->x());
        // The caption is centred in the bar to within one pixel, which allows for odd widths.
        QVERIFY(qAbs(caption->geometry().center().x() - f.Adodc1->rect().center().x()) <= 1);

        // Tab order Command1, DataGrid1, Text1, Text2, Command2; "返回" holds the focus.
        QCOMPARE(w->focusWidget(), f.Command1.data());
        QCOMPARE(tabOrder(f.Command1),
                 (QList<QWidget *>{f.Command1, f.DataGrid1, f.Text1, f.Text2, f.Command2}));
        // Tab leaves the grid for the next control instead of moving between cells.
        f.DataGrid1->setFocus();
        QTest::keyClick(f.DataGrid1, Qt::Key_Tab);
        QCOMPARE(w->focusWidget(), f.Text1.data());
    }

    void addingAWord_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("china");
        QTest::addColumn<QString>("message"); // none: added
        QTest::newRow("new word") << "melon" << "瓜" << "";
        // Three spaces count as a word: nothing trims them down to empty.
        QTest::newRow("blanks are a word") << "   " << "空格" << "";
        QTest::newRow("empty translation") << "lime" << "" << "";
        // Quotes, a semicolon and SQL text must be stored exactly as typed; the emoji arrives by
        // an input method commit.
        QTest::newRow("odd characters") << "it's \"x\"; DROP TABLE d_dict; 🍋" << "柠檬 酸" << "";
        QTest::newRow("empty word") << "" << "瓜" << emptyWord;
        QTest::newRow("duplicate") << "apple" << "又一个苹果" << wordExists;
        // The held-word check ignores letter case: PEAR is refused because pear is stored.
        QTest::newRow("duplicate in other letters") << "PEAR" << "梨子" << wordExists;
    }
    void addingAWord()
    {
        QFETCH(QString, word);
        QFETCH(QString, china);
        QFETCH(QString, message);
        TestProgram t;
        Form1 &f = openEditor(t);
        // The focus starts in Text2, so the later focus check shows that a successful add moved it
        // to Text1.
        f.Text2->setFocus();
        type(f.Text1, word);
        type(f.Text2, china);
        click(f.Command2);

        QVERIFY(t.messages.errors.isEmpty());
        QList<Word> expected = fruit;
        if (message.isEmpty()) {
            QVERIFY2(t.messages.messages.isEmpty(), qPrintable(t.messages.messages.join('\n')));
            expected.append({word, china});
            QCOMPARE(f.Text1->text(), QString());
            QCOMPARE(f.Text2->text(), QString());
            QCOMPARE(f.window()->focusWidget(), f.Text1.data());
            // The new row is in the grid, current, and so in the bar.
            QCOMPARE(f.Adodc1->currentRow(), fruit.size());
            // Row 5, right after the five fruit rows.
            QCOMPARE(f.DataGrid1->currentIndex().row(), fruit.size());
            QCOMPARE(f.DataGrid1->currentIndex().siblingAtColumn(0).data().toString(), word);
        } else {
            QCOMPARE(t.messages.messages, QStringList{message});
            QCOMPARE(f.Text1->text(), word);
            QCOMPARE(f.Text2->text(), china);
            // A refusal leaves the focus where it was, not in Text1.
            QVERIFY(f.window()->focusWidget() != f.Text1.data());
        }
        QCOMPARE(wordbank::stored(bankPath(t)), expected);
        QCOMPARE(gridWords(f), expected);
        // Every translation is stored as text, the empty one too: a NULL would have typeof 'null'
        // and would be counted here.
        QCOMPARE(wordbank::value(bankPath(t), "SELECT count(*) FROM d_dict WHERE typeof(d_china) <> 'text'"),
                 QVariant(0));

        // Pressing again at once: an empty word, or the same refusal.
        t.messages.messages.clear();
        click(f.Command2);
        // After a success the boxes are empty, so the second press meets the empty-word check;
        // after a refusal the boxes still hold the same input and get the same refusal.
        QCOMPARE(t.messages.messages, QStringList{message.isEmpty() ? emptyWord : message});
        QCOMPARE(wordbank::stored(bankPath(t)), expected);
    }

    void aFailedAddSaysWhyAndTheNextAddWorks()
    {
        TestProgram t;
        Form1 &f = openEditor(t);
        // A word bank marked read-only, opened afresh.
        QVERIFY(QFile::setPermissions(bankPath(t), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        reopen(t);
        f.Text1->setText(QStringLiteral("melon"));
        f.Text2->setText(QStringLiteral("瓜"));
        click(f.Command2);
        // One message, naming the word and saying that the bank is read-only.
        QCOMPARE(t.messages.messages.size(), 1);
        const QString said = t.messages.messages.first();
        QVERIFY2(said.contains(QStringLiteral("单词“melon”没有添加")) && said.contains(QStringLiteral("只读")),
                 qPrintable(said));
        // The inputs stay in place so the user can try again.
        QCOMPARE(f.Text1->text(), QStringLiteral("melon"));
        QCOMPARE(f.Text2->text(), QStringLiteral("瓜"));
        QCOMPARE(gridWords(f), fruit);

        // The owner can write again, and the bank is opened afresh once more.
        QVERIFY(QFile::setPermissions(bankPath(t), QFile::ReadOwner | QFile::WriteOwner));
        reopen(t);
        // Text2 is left unset: reopening empties both boxes, so melon is stored with an empty
        // translation.
        f.Text1->setText(QStringLiteral("melon"));
        click(f.Command2);
        // Still one message: the second add succeeds without one.
        QCOMPARE(t.messages.messages.size(), 1);
        QCOMPARE(gridWords(f).last(), (Word{"melon", ""}));
    }

    void aWordBankThatCannotBeOpenedLeavesAnEmptyGridAndSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing") << QByteArray() << "文件不存在";
        // The 20 given bytes padded with 1000 zeros, a file that is not an SQLite database; the
        // cause text the error must carry is given with it.
        QTest::newRow("Access/Jet file")
            << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(1000, '\0')
            << "Access（Jet）";
    }
    void aWordBankThatCannotBeOpenedLeavesAnEmptyGridAndSaysWhy()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, cause);
        TestProgram t;
        // Only rows with data write a file; the missing row leaves none.
        if (!file.isEmpty()) {
            QFile f(bankPath(t));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        Form1 &f = openEditor(t, nullptr);
        // The editor still opens, and it reports one error naming the path and the cause.
        QVERIFY(f.isLoaded());
        QVERIFY(f.window()->isVisible());
        QCOMPARE(t.messages.errors.size(), 1);
        QVERIFY2(t.messages.errors.first().contains(bankPath(t)), qPrintable(t.messages.errors.first()));
        QVERIFY2(t.messages.errors.first().contains(cause), qPrintable(t.messages.errors.first()));
        // Either no model was set, or the model holds no rows.
        QVERIFY(!f.DataGrid1->model() || f.DataGrid1->model()->rowCount() == 0);
        QCOMPARE(f.window()->focusWidget(), f.Command1.data());

        // The bar moves nothing; an empty word is still the first test.
        click(f.Adodc1->lastButton());
        click(f.Command2);
        QCOMPARE(t.messages.messages, QStringList{emptyWord});
        f.Text1->setText(QStringLiteral("melon"));
        click(f.Command2);
        QCOMPARE(t.messages.messages.size(), 2);
        // Not the held-word text: with no bank open, the add says the word was not added because
        // nothing is open.
        QVERIFY(t.messages.messages.last() != wordExists);
        QVERIFY2(t.messages.messages.last().contains(QStringLiteral("单词“melon”没有添加"))
                     && t.messages.messages.last().contains(QStringLiteral("没有打开")),
                 qPrintable(t.messages.messages.last()));
        QCOMPARE(f.Text1->text(), QStringLiteral("melon"));
        QCOMPARE(QFile::exists(bankPath(t)), !file.isEmpty()); // never made

        click(f.Command1);
        TestProgram::settle();
        QVERIFY(!f.isLoaded());
        QVERIFY(t.program->main().isLoaded());
        // Closing the editor adds no error to the first one.
        QCOMPARE(t.messages.errors.size(), 1);
    }

    void theBarAndTheGridShareTheCurrentRowAndStopAtBothEnds()
    {
        TestProgram t;
        Form1 &f = openEditor(t);
        DataControl &bar = *f.Adodc1;
        // True only when the bar and the grid agree on the row.
        auto at = [&](int row) { return bar.currentRow() == row && f.DataGrid1->currentIndex().row() == row; };
        QVERIFY(at(0));
        // Previous at row 0 and, below, next at the last row (row 4 of 5) both leave the row where
        // it was.
        click(bar.previousButton());
        QVERIFY(at(0));
        click(bar.nextButton());
        click(bar.nextButton());
        QVERIFY(at(2));
        click(bar.lastButton());
        QVERIFY(at(4));
        click(bar.nextButton());
        QVERIFY(at(4));
        click(bar.firstButton());
        QVERIFY(at(0));
        // A click in the grid moves the bar as well, and the bar then moves on from row 3.
        clickRow(f, 3);
        QVERIFY(at(3));
        click(bar.previousButton());
        QVERIFY(at(2));
        // Moving the bar leaves one selected row, not both the clicked row and the new one.
        QCOMPARE(f.DataGrid1->selectionModel()->selectedRows().size(), 1);
    }

    void aLargeWordBankOpensAtOnceAndTheBarReachesItsEnd()
    {
        TestProgram t;
        // 3000 rows, so many that the model loads only part of them.
        const QList<Word> words = wordbank::numbered(3000);
        Form1 &f = openEditor(t, &words);
        auto *model = qobject_cast<wordstore::WordModel *>(f.DataGrid1->model());
        QVERIFY(model);
        QCOMPARE(model->rowCount(), 3000);
        QVERIFY(model->cachedRows() < 3000); // rows come as they are shown
        click(f.Adodc1->lastButton());
        // The last of 3000 rows is index 2999, which holds word3000.
        QCOMPARE(f.Adodc1->currentRow(), 2999);
        QCOMPARE(f.DataGrid1->currentIndex().data().toString(), QStringLiteral("word3000"));
        // The grid has scrolled so that the current row lies inside the viewport.
        QVERIFY(f.DataGrid1->visualRect(f.DataGrid1->currentIndex()).intersects(f.DataGrid1->viewport()->rect()));
        click(f.Adodc1->nextButton());
        QCOMPARE(f.Adodc1->currentRow(), 2999);
        // Jumping to the end fetched the end without caching every row.
        QVERIFY(model->cachedRows() < 3000);

        // An added word becomes the last row, shown, still without reading every row.
        click(f.Adodc1->firstButton());
        f.Text1->setText(QStringLiteral("melon"));
        click(f.Command2);
        QVERIFY(t.messages.messages.isEmpty());
        // Index 3000, the 3001st row, is current and shown.
        QCOMPARE(f.Adodc1->currentRow(), 3000);
        QCOMPARE(f.DataGrid1->currentIndex().siblingAtColumn(0).data().toString(), QStringLiteral("melon"));
        QVERIFY(f.DataGrid1->visualRect(f.DataGrid1->currentIndex()).intersects(f.DataGrid1->viewport()->rect()));
        QVERIFY(model->cachedRows() < 3000);
    }

    void aNewWordIsInTheGridAtTheNextOpeningAndTheBoxesStartEmpty()
    {
        TestProgram t;
        Form1 &f = openEditor(t);
        f.Text1->setText(QStringLiteral("melon"));
        f.Text2->setText(QStringLiteral("瓜"));
        click(f.Command2);
        // Text left unsubmitted and a row click before leaving; none of it survives the reopening.
        f.Text1->setText(QStringLiteral("left"));
        f.Text2->setText(QStringLiteral("留下"));
        clickRow(f, 2);
        reopen(t);
        QVERIFY(f.isLoaded());
        QVERIFY(f.Text1->text().isEmpty() && f.Text2->text().isEmpty());
        // A reopening looks like a fresh opening: empty boxes, the focus on the back button, the
        // bar on row 0.
        QCOMPARE(f.window()->focusWidget(), f.Command1.data());
        QCOMPARE(f.Adodc1->currentRow(), 0);
        QCOMPARE(gridWords(f).last(), (Word{"melon", "瓜"}));
    }

    void aCellEditIsStoredAtOnceOrRefusedWithTheStoredValueBack()
    {
        TestProgram t;
        Form1 &f = openEditor(t);
        editCell(f, 1, 1, QStringLiteral("梨子"));
        // QTRY because the edit reaches the file only after the editor has closed.
        QTRY_COMPARE(wordbank::stored(bankPath(t)).at(1), (Word{"pear", "梨子"}));
        QCOMPARE(f.Adodc1->currentRow(), 1);

        // Apple differs from the held apple only in letter case, so it is refused and the grid
        // shows plum again.
        editCell(f, 2, 0, QStringLiteral("Apple"));
        QTRY_COMPARE(t.messages.messages, QStringList{wordExists});
        QCOMPARE(f.DataGrid1->model()->index(2, 0).data().toString(), QStringLiteral("plum"));
        QCOMPARE(f.Adodc1->currentRow(), 2);

        editCell(f, 2, 0, QString());
        QTRY_COMPARE(t.messages.messages.size(), 2);
        QCOMPARE(t.messages.messages.last(), emptyWord);

        // Plum differs from its own row's plum only in case and is accepted: the held-word check
        // skips the row being edited.
        editCell(f, 2, 0, QStringLiteral("Plum"));
        QTRY_COMPARE(wordbank::stored(bankPath(t)).at(2).name, QStringLiteral("Plum"));
        QVERIFY(t.messages.errors.isEmpty());
        // The grid and the file agree after the accepted edit.
        QCOMPARE(gridWords(f), wordbank::stored(bankPath(t)));

        // Another refusal reports its cause.
        wordbank::exec(bankPath(t), "CREATE TRIGGER guard BEFORE UPDATE ON d_dict "
                                    "BEGIN SELECT RAISE(ABORT, 'guarded'); END");
        editCell(f, 3, 1, QStringLiteral("蜜桃"));
        QTRY_COMPARE(t.messages.errors.size(), 1);
        QVERIFY2(t.messages.errors.first().contains(QStringLiteral("guarded")), qPrintable(t.messages.errors.first()));
        QCOMPARE(f.DataGrid1->model()->index(3, 1).data().toString(), QStringLiteral("桃"));
    }

    void theDeleteKeyAsksFirstAndThenDeletesTheSelectedRows()
    {
        TestProgram t;
        Form1 &f = openEditor(t);
        clickRow(f, 1);
        // The fake message service answers no, so nothing is deleted.
        t.messages.answer = false;
        QTest::keyClick(f.DataGrid1, Qt::Key_Delete);
        // A single selected row is named in the question.
        QCOMPARE(t.messages.questions, QStringList{QStringLiteral("确定要删除单词“pear”吗？")});
        QCOMPARE(wordbank::stored(bankPath(t)), fruit);

        t.messages.answer = true;
        // The Ctrl-click adds peach to the selected pear, and the question counts the two rows.
        QTest::mouseClick(f.DataGrid1->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          f.DataGrid1->visualRect(f.DataGrid1->model()->index(3, 1)).center());
        QTest::keyClick(f.DataGrid1, Qt::Key_Delete);
        QCOMPARE(t.messages.questions.last(), QStringLiteral("确定要删除选中的 2 个单词吗？"));
        // Rows 1 and 3 are gone.
        const QList<Word> expected{fruit[0], fruit[2], fruit[4]};
        QCOMPARE(wordbank::stored(bankPath(t)), expected);
        QCOMPARE(gridWords(f), expected);
        QVERIFY(t.messages.errors.isEmpty());
    }

    void withTheQuizOpenTheEditorOpensAddsAndReturns()
    {
        TestProgram t;
        wordstore::createStore(bankPath(t), fruit);
        t.program->start();
        // Image4[0] opens the quiz screen, which stays loaded while the editor is open.
        click(t.program->main().Image4[0]);
        QVERIFY(t.program->form4().isLoaded());
        click(t.program->main().Image3);
        Form1 &f = t.program->form1();
        QVERIFY(f.isLoaded());
        f.Text1->setText(QStringLiteral("melon"));
        f.Text2->setText(QStringLiteral("瓜"));
        click(f.Command2);
        QVERIFY(t.messages.messages.isEmpty());
        // A quiz turn on its own connection, while the editor holds its own.
        const wordstore::QuizRows rows = wordstore::readQuizRows([](qint64 n) { return n - 3; });
        QCOMPARE(rows.count, 6);
        QCOMPARE(rows.afterNext, QStringLiteral("瓜"));
        click(f.Command1);
        TestProgram::settle();
        // Back closes the editor and leaves the quiz loaded.
        QVERIFY(!f.isLoaded());
        QVERIFY(t.program->form4().isLoaded());
        QVERIFY(t.messages.errors.isEmpty());
    }

    void theDeletionQuestionSaysNoToEnter_data()
    {
        QTest::addColumn<int>("key"); // 0: a click on "是"
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
        // Enter on the keypad carries the keypad modifier.
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
        // Only the click on Yes deletes; every key answers no.
        QTest::newRow("click on 是") << 0 << int(Qt::NoModifier) << true;
    }
    void theDeletionQuestionSaysNoToEnter()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, deletes);
        // The real message boxes: Ctrl+A, Delete, then the answer.
        TestProgram t;
        // Real message boxes take the place of the fake service; the program is rebuilt with them
        // before it starts.
        DialogMessages boxes;
        t.program = std::make_unique<Program>(Runtime::Services{&boxes, &t.browser, &t.random, &t.speech});
        t.runtime().setEndAction([] {});
        Form1 &f = openEditor(t);
        f.DataGrid1->setFocus();
        // Ctrl+A selects all five rows.
        QTest::keyClick(f.DataGrid1, Qt::Key_A, Qt::ControlModifier);
        SeenBox seen;
        // Armed before Delete, since the box blocks keyClick until it is answered.
        answerNextBox(seen, key, Qt::KeyboardModifiers(modifiers));
        QTest::keyClick(f.DataGrid1, Qt::Key_Delete);
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, QStringLiteral("确定要删除选中的 5 个单词吗？"));
        // No is the default button, so Enter answers no.
        QVERIFY(seen.noIsDefault);
        QVERIFY2(seen.defaultText.contains(QStringLiteral("否")), qPrintable(seen.defaultText));
        const QList<Word> expected = deletes ? QList<Word>() : fruit;
        QCOMPARE(wordbank::stored(bankPath(t)), expected);
        QCOMPARE(gridWords(f), expected);
    }

    void deletingAsksFirstNamingTheRows_data()
    {
        QTest::addColumn<QString>("route"); // "key" or "menu"
        QTest::addColumn<QList<int>>("selected"); // clicked, then Ctrl-clicked; none: Ctrl+A
        QTest::addColumn<int>("rightClicked"); // for the menu
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QList<int>>("kept");
        QTest::newRow("one row, no") << "key" << QList<int>{1} << -1 << false
                                     << QStringLiteral("确定要删除单词“pear”吗？") << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("all rows, no") << "key" << QList<int>{} << -1 << false
                                      << QStringLiteral("确定要删除选中的 5 个单词吗？") << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("all rows, yes") << "key" << QList<int>{} << -1 << true
                                       << QStringLiteral("确定要删除选中的 5 个单词吗？") << QList<int>{};
        // A right click on row 3, inside the selection {1, 3}, so both rows go.
        QTest::newRow("menu on the selection") << "menu" << QList<int>{1, 3} << 3 << true
                                               << QStringLiteral("确定要删除选中的 2 个单词吗？") << QList<int>{0, 2, 4};
        // A right click on row 4, outside the selection {0, 1}, so only grape goes, and the
        // question names it.
        QTest::newRow("menu outside the selection") << "menu" << QList<int>{0, 1} << 4 << true
                                                    << QStringLiteral("确定要删除单词“grape”吗？") << QList<int>{0, 1, 2, 3};
        // Ctrl+A selects every row, so a right click on row 2 asks about all five; the answer is
        // no.
        QTest::newRow("menu, no") << "menu" << QList<int>{} << 2 << false
                                  << QStringLiteral("确定要删除选中的 5 个单词吗？") << QList<int>{0, 1, 2, 3, 4};
    }
    void deletingAsksFirstNamingTheRows()
    {
        QFETCH(QString, route);
        QFETCH(QList<int>, selected);
        QFETCH(int, rightClicked);
        QFETCH(bool, answer);
        QFETCH(QString, question);
        QFETCH(QList<int>, kept);
        TestProgram t;
        Form1 &f = openEditor(t);
        // An empty list means Ctrl+A in the focused grid, which selects every row.
        if (selected.isEmpty()) {
            f.DataGrid1->setFocus();
            QTest::keyClick(f.DataGrid1, Qt::Key_A, Qt::ControlModifier);
        } else {
            clickRow(f, selected.first());
            for (int row : selected.mid(1))
                clickRow(f, row, Qt::ControlModifier);
        }
        t.messages.answer = answer;
        if (route == QLatin1String("menu")) {
            QMenu *menu = rightClickRow(f, rightClicked);
            QVERIFY(menu);
            // The menu holds a single action, 删除, which is clicked where it is drawn.
            QCOMPARE(menu->actions().size(), 1);
            QAction *remove = menu->actions().first();
            QCOMPARE(remove->text(), QStringLiteral("删除"));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
        } else {
            QTest::keyClick(f.DataGrid1, Qt::Key_Delete);
        }
        QCOMPARE(t.messages.questions, QStringList{question});
        QList<Word> expected;
        for (int row : kept)
            expected.append(fruit[row]);
        QCOMPARE(wordbank::stored(bankPath(t)), expected);
        QCOMPARE(gridWords(f), expected);
        QVERIFY(t.messages.errors.isEmpty());
    }

    void onlyADoubleClickOrF2StartsACellEdit_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("edits");
        QTest::newRow("a letter") << "x" << false;
        QTest::newRow("a digit") << "7" << false;
        // Chinese committed by an input method must not start an edit either.
        QTest::newRow("Chinese by an input method") << "梨" << false;
        QTest::newRow("F2") << "F2" << true;
        QTest::newRow("double click") << "double click" << true;
    }
    void onlyADoubleClickOrF2StartsACellEdit()
    {
        QFETCH(QString, action);
        QFETCH(bool, edits);
        TestProgram t;
        Form1 &f = openEditor(t);
        QVERIFY(QTest::qWaitForWindowActive(f.window())); // focus moves as on a desktop
        clickRow(f, 1);
        // clickRow clicks column 0, so pear's word cell is current.
        QCOMPARE(f.DataGrid1->currentIndex(), f.DataGrid1->model()->index(1, 0));
        if (action == QLatin1String("F2")) {
            QTest::keyClick(f.DataGrid1, Qt::Key_F2);
        } else if (action == QLatin1String("double click")) {
            QTest::mouseDClick(f.DataGrid1->viewport(), Qt::LeftButton, {},
                               f.DataGrid1->visualRect(f.DataGrid1->currentIndex()).center());
        } else {
            // Typing into the grid: a letter, a digit or committed text must not open an editor.
            type(f.DataGrid1, action);
        }
        QLineEdit *editor = openEditorOf(f);
        QCOMPARE(editor != nullptr, edits);
        if (editor)
            QCOMPARE(editor->text(), QStringLiteral("pear")); // the value, not a keystroke
        // A click elsewhere changes nothing.
        QTest::mouseClick(f.Text1, Qt::LeftButton);
        TestProgram::settle();
        // The editor has closed; storing the unchanged value again leaves the file as it was, with
        // no message.
        QVERIFY(!openEditorOf(f));
        QCOMPARE(wordbank::stored(bankPath(t)), fruit);
        QVERIFY(t.messages.messages.isEmpty() && t.messages.errors.isEmpty());
    }

    void anOpenEditIsStoredOrRefusedBeforeTheScreenCloses_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("buttonTakesFocus");
        QTest::addColumn<bool>("deletedElsewhere");
        QTest::addColumn<QString>("message"); // none: stored, and the screen closes
        QTest::newRow("translation") << 1 << "梨子" << true << false << "";
        QTest::newRow("word") << 0 << "Pear" << true << false << "";
        // When the button takes no focus, leaving the editor moves no focus, yet the edit must
        // still be stored or refused before the screen closes.
        QTest::newRow("translation, a button that takes no focus") << 1 << "梨子" << false << false << "";
        QTest::newRow("held word") << 0 << "APPLE" << true << false << wordExists;
        QTest::newRow("empty word") << 0 << "" << true << false << emptyWord;
        // The row leaves the file while its editor is open.
        QTest::newRow("row deleted by another program") << 1 << "梨子" << true << true
                                                       << "已被另一个程序删除";
    }
    void anOpenEditIsStoredOrRefusedBeforeTheScreenCloses()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(bool, buttonTakesFocus);
        QFETCH(bool, deletedElsewhere);
        QFETCH(QString, message);
        TestProgram t;
        Form1 &f = openEditor(t);
        QVERIFY(QTest::qWaitForWindowActive(f.window())); // focus moves as on a desktop
        // The editor is left open, with the text typed but not committed.
        startEdit(f, 1, column, text);
        QVERIFY(openEditorOf(f));
        if (deletedElsewhere)
            wordbank::exec(bankPath(t), "DELETE FROM d_dict WHERE d_name = 'pear'");
        if (!buttonTakesFocus)
            f.Command1->setFocusPolicy(Qt::NoFocus);
        // "返回" pressed and released in one event cycle.
        QTest::mousePress(f.Command1, Qt::LeftButton);
        QTest::mouseRelease(f.Command1, Qt::LeftButton);
        TestProgram::settle();

        QList<Word> expected = fruit;
        const QStringList said = t.messages.messages + t.messages.errors;
        if (message.isEmpty()) {
            QVERIFY2(said.isEmpty(), qPrintable(said.join('\n')));
            // Stored with no message, and the screen has closed.
            QVERIFY(!f.isLoaded());
            (column == 0 ? expected[1].name : expected[1].china) = text;
        } else {
            // Refused with its message; the screen stays for the user to see it.
            QCOMPARE(said.size(), 1);
            QVERIFY2(said.first().contains(message), qPrintable(said.first()));
            // The screen stays loaded to show the message.
            QVERIFY(f.isLoaded());
            if (deletedElsewhere)
                expected.removeAt(1);
            QCOMPARE(gridWords(f), expected);
        }
        QCOMPARE(wordbank::stored(bankPath(t)), expected);
    }

    void aCellEditOfARowDeletedElsewhereSaysSoAndShowsTheStore_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("word") << 0;
        QTest::newRow("translation") << 1;
    }
    void aCellEditOfARowDeletedElsewhereSaysSoAndShowsTheStore()
    {
        QFETCH(int, column);
        TestProgram t;
        Form1 &f = openEditor(t);
        // peach leaves the file behind the program's back while the grid still shows it at row 3.
        wordbank::exec(bankPath(t), "DELETE FROM d_dict WHERE d_name = 'peach'");
        editCell(f, 3, column, QStringLiteral("蜜桃"));
        QTRY_COMPARE(t.messages.errors.size(), 1);
        const QString said = t.messages.errors.first();
        QVERIFY2(said.contains(QStringLiteral("“蜜桃”没有保存")) && said.contains(QStringLiteral("已被另一个程序删除")),
                 qPrintable(said));
        QVERIFY(t.messages.messages.isEmpty());
        // After the error the grid shows the file as it now is: four rows, with peach gone.
        const QList<Word> expected{fruit[0], fruit[1], fruit[2], fruit[4]};
        QCOMPARE(wordbank::stored(bankPath(t)), expected);
        QCOMPARE(gridWords(f), expected);
    }

    void aDamagedPartOfTheFileIsReportedOnceAndNamedOnAChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("edit") << "edit";
        QTest::newRow("delete") << "delete";
    }
    void aDamagedPartOfTheFileIsReportedOnceAndNamedOnAChange()
    {
        QFETCH(QString, change);
        TestProgram t;
        // 4000 rows, so that the table spans more than one level of pages and damageMiddleLeaf has
        // a middle page to damage.
        wordstore::createStore(bankPath(t), wordbank::numbered(4000));
        // Rowids start at 1 and follow this order, so the first damaged rowid r is grid row r - 1;
        // for example, rowid 1801 is row 1800.
        const int bad = int(wordbank::damageMiddleLeaf(bankPath(t)).first - 1);
        Form1 &f = openEditor(t, nullptr);
        QVERIFY(t.messages.errors.isEmpty()); // the first rows read well
        // Scrolled to the damage and painted again and again: one report.
        for (int paint = 0; paint < 3; ++paint) {
            // Each pass paints the damaged rows and then the top; three passes must still give a
            // single report.
            f.DataGrid1->scrollTo(f.DataGrid1->model()->index(bad, 0), QAbstractItemView::PositionAtTop);
            f.DataGrid1->viewport()->repaint();
            QCoreApplication::processEvents();
            f.DataGrid1->scrollToTop();
            f.DataGrid1->viewport()->repaint();
            QCoreApplication::processEvents();
        }
        QCOMPARE(t.messages.errors.size(), 1);
        QVERIFY2(t.messages.errors.first().contains(QStringLiteral("词库文件已损坏"))
                     && t.messages.errors.first().contains(bankPath(t)),
                 qPrintable(t.messages.errors.first()));

        if (change == QLatin1String("edit")) {
            // Either change touches a row on the damaged page, and it must be reported as damage
            // too.
            editCell(f, bad, 1, QStringLiteral("坏"));
        } else {
            clickRow(f, bad);
            QTest::keyClick(f.DataGrid1, Qt::Key_Delete);
        }
        QTRY_COMPARE(t.messages.errors.size(), 2);
        QVERIFY2(t.messages.errors.last().contains(QStringLiteral("词库文件已损坏")), qPrintable(t.messages.errors.last()));
        // Still 4000 rows: the failed change removed none.
        QCOMPARE(wordbank::value(bankPath(t), "SELECT count(*) FROM d_dict"), QVariant(4000));
    }

    void aBankWithoutTheUniqueIndexRefusesAHeldWord_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("word");
        QTest::newRow("add, same letters") << "add" << "apple";
        QTest::newRow("add, other letter case") << "add" << "APPLE";
        QTest::newRow("edit, other letter case") << "edit" << "Pear";
    }
    void aBankWithoutTheUniqueIndexRefusesAHeldWord()
    {
        QFETCH(QString, route);
        QFETCH(QString, word);
        TestProgram t;
        // The table is made by hand with no index, so a held word can only be refused by the
        // program's own check, not by a constraint.
        wordbank::exec(bankPath(t), "CREATE TABLE d_dict (d_name TEXT NOT NULL, d_china TEXT NOT NULL)");
        for (const Word &w : fruit)
            wordbank::exec(bankPath(t), "INSERT INTO d_dict VALUES (?, ?)", {w.name, w.china});
        Form1 &f = openEditor(t, nullptr);
        if (route == QLatin1String("add")) {
            f.Text1->setText(word);
            f.Text2->setText(QStringLiteral("又一个"));
            click(f.Command2);
        } else {
            // Row 3 (peach) is renamed Pear, a word that row 1 holds as pear.
            editCell(f, 3, 0, word);
        }
        QTRY_COMPARE(t.messages.messages, QStringList{wordExists});
        QVERIFY(t.messages.errors.isEmpty());
        // The file and the grid are unchanged.
        QCOMPARE(wordbank::stored(bankPath(t)), fruit);
        QCOMPARE(gridWords(f), fruit);
    }

    void theHeadersReadInChineseInNormalWeight()
    {
        TestProgram t;
        Form1 &f = openEditor(t);
        QHeaderView *header = f.DataGrid1->horizontalHeader();
        QCOMPARE(header->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("单词"));
        QCOMPARE(header->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("中文翻译"));
        QCOMPARE(header->font().family(), QStringLiteral("宋体"));
        QCOMPARE(header->font().pointSize(), 9);
        // Normal weight, not bold.
        QVERIFY(!header->font().bold());
        // A current row leaves the captions as they were.
        f.DataGrid1->selectionModel()->clear();
        const QImage plain = header->grab().toImage();
        const QImage plainRows = f.DataGrid1->verticalHeader()->grab().toImage();
        clickRow(f, 2);
        QVERIFY(f.DataGrid1->selectionModel()->isRowSelected(2));
        // Both headers look the same after a row is selected: the selection does not highlight
        // their sections.
        QCOMPARE(header->grab().toImage(), plain);
        QCOMPARE(f.DataGrid1->verticalHeader()->grab().toImage(), plainRows);
    }
};

QTEST_MAIN(EditorTest)
#include "tst_editor.moc"
