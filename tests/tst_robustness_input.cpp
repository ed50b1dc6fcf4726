// Text no pupil would type, through the screens: a word of 10,000
// characters, NUL (refused), quotes and SQL, right-to-left text and emoji, lone
// surrogates. Each is added in the editor and read back by the quiz exactly
// as it went in, or refused with a message that says why; nothing crashes.
#include "support/fakes.h"
#include "support/wordbank.h"

#include <QTest>

namespace {

const QString wordExists = QStringLiteral("添加的单词已存在!请输入下一个单词!");

QString withNul()
{
    QString s = QStringLiteral("nul word");
    s[3] = QChar(0);
    return s;
}

} // namespace

class RobustnessInputTest : public QObject {
    Q_OBJECT

private slots:
    void oddTextIsKeptExactlyOrRefusedClearly_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("china");
        QTest::addColumn<bool>("refused");

        // As long as the text boxes take.
        QString longWord;
        for (int i = 0; i < 10000; ++i)
            longWord += QChar(u'a' + i % 26);
        QTest::newRow("10000 characters") << longWord << QString(10000, QChar(u'长')) << false;
        // The store compares words only up to a NUL: refused before anything is written.
        QTest::newRow("NUL in the word") << withNul() << QStringLiteral("空") << true;
        QTest::newRow("NUL in the translation") << QStringLiteral("nul") << QStringLiteral("空") + QChar(0) + QStringLiteral("字") << true;
        QTest::newRow("quotes and SQL") << QStringLiteral("O'Brien\"; DROP TABLE d_dict; --")
                                        << QStringLiteral("'); DELETE FROM d_dict WHERE ('1'='1") << false;
        QTest::newRow("right-to-left and emoji")
            << QStringLiteral("שלום 👋 مرحبا") << QStringLiteral("\u200f你好\u200e 😀🇨🇳") << false;
        QTest::newRow("lone high surrogate") << QStringLiteral("lone") + QChar(0xd800) + QStringLiteral("x")
                                             << QStringLiteral("孤") << true;
        QTest::newRow("lone low surrogate") << QStringLiteral("low")
                                            << QChar(0xdc00) + QStringLiteral("尾") << true;
        QTest::newRow("10000 characters, one of them a lone surrogate")
            << longWord + QChar(0xd800) << QStringLiteral("长") << true;
    }

    void oddTextIsKeptExactlyOrRefusedClearly()
    {
        QFETCH(QString, word);
        QFETCH(QString, china);
        QFETCH(bool, refused);
        TestProgram t;
        const QString bank = t.dir() + QStringLiteral("/ecdict.mdb");
        wordstore::createStore(bank, {});
        t.program->start();

        // Added through the editor's boxes and button, first of three rows.
        click(t.program->main().Image3);
        Form1 &editor = t.program->form1();
        const QList<wordstore::Word> rows{{word, china}, {"second", "第二"}, {"third", "第三"}};
        for (const wordstore::Word &row : rows) {
            editor.Text1->setText(row.name);
            editor.Text2->setText(row.china);
            QCOMPARE(editor.Text1->text(), row.name); // the box holds all of it
            QCOMPARE(editor.Text2->text(), row.china);
            click(editor.Command2);
        }
        if (refused) {
            QCOMPARE(t.messages.messages.size(), 1);
            const QString said = t.messages.messages.first();
            QVERIFY2(said != wordExists && said.contains(QStringLiteral("没有添加")), qPrintable(said));
            QVERIFY2(said.size() < 300, "the message quotes a long word cut short");
            if ((word + china).contains(QChar(0))) {
                QVERIFY2(said.contains(QStringLiteral("单词或翻译中有空字符（NUL，U+0000），词库不能保存这样的文字")),
                         qPrintable(said));
                QVERIFY2(!said.contains(QChar(0)), "the message shows the whole text");
            }
            QCOMPARE(wordbank::stored(bank), rows.mid(1));
            return;
        }
        QCOMPARE(t.messages.messages, QStringList());
        QCOMPARE(wordbank::stored(bank), rows);
        // The grid shows it as stored.
        QCOMPARE(editor.DataGrid1->model()->index(0, 0).data().toString(), word);
        QCOMPARE(editor.DataGrid1->model()->index(0, 1).data().toString(), china);
        click(editor.Command1);
        TestProgram::settle();

        // The quiz asks row 0 with the right translation first; its answer
        // check takes the right option as right.
        if (word.size() > 1000)
            t.speech.failSpeak = true; // spelling it out would take minutes
        click(t.program->main().Image4[0]);
        Form4 &quiz = t.program->form4();
        t.random.script = {0.0, 0.0};
        click(quiz.Command1);
        QCOMPARE(quiz.Text1->text(), word);
        QCOMPARE(quiz.Option1->text(), china);
        QCOMPARE(quiz.CorrectAnswer, china);
        if (!t.speech.failSpeak)
            QCOMPARE(t.speech.texts(), QStringList{word});
        t.speech.failSpeak = false;
        click(quiz.Option1);
        QCOMPARE(t.speech.texts().last(), QStringLiteral("yes"));
        QCOMPARE(t.messages.errors.size(), word.size() > 1000 ? 1 : 0); // the failed speech only
        QCOMPARE(t.endCount, 0);
    }
};

QTEST_MAIN(RobustnessInputTest)
#include "tst_robustness_input.moc"
