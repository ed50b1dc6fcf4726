// The editor's route to the word store: the table model, adding, editing and
// deleting, and what a refused change leaves behind.
#include "support/wordbank.h"

#include "wordstore/wordstore.h"
#include "wordstore/wordtable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using namespace wordstore;

namespace {

QList<Word> modelWords(QSqlTableModel *model)
{
    while (model->canFetchMore())
        model->fetchMore();
    QList<Word> words;
    for (int row = 0; row < model->rowCount(); ++row)
        words.append({model->index(row, 0).data().toString(), model->index(row, 1).data().toString()});
    return words;
}

} // namespace

class WordTableTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(fileName()); }

private slots:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QSql|connection")));
        QFile::remove(path());
    }
    void cleanup()
    {
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
    }

    void showsTheTableInRowidOrderAndFetchesAsAsked()
    {
        createStore(path(), wordbank::numbered(1000));
        wordbank::exec(path(), "DELETE FROM d_dict WHERE d_name = 'word2'");
        wordbank::exec(path(), "INSERT INTO d_dict VALUES ('Aardvark', '土豚')");
        WordTable table(path());
        QSqlTableModel *model = table.model();
        QCOMPARE(model->columnCount(), 2);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("d_name"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("d_china"));
        QVERIFY(model->rowCount() < 1000); // not all read at once
        QVERIFY(model->canFetchMore());
        QCOMPARE(modelWords(model), wordbank::stored(path()));
        QCOMPARE(model->index(999, 0).data().toString(), QStringLiteral("Aardvark"));
    }

    void addsBothTextsExactlyAsGiven_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("china");
        QTest::newRow("quotes") << R"(O'Neil "quoted")" << R"(“引号” '单引号')";
        QTest::newRow("SQL") << "x'); DROP TABLE d_dict; --" << "SELECT * FROM d_dict";
        QTest::newRow("emoji") << "🍎 apple" << "苹果 🍏";
        QTest::newRow("line break") << "two\nlines" << "两\r\n行";
        QTest::newRow("blanks") << "  " << " 空格 ";
        QTest::newRow("empty translation") << "alone" << "";
    }
    void addsBothTextsExactlyAsGiven()
    {
        QFETCH(QString, word);
        QFETCH(QString, china);
        createStore(path(), wordbank::numbered(2));
        WordTable table(path());
        const int row = table.addWord(word, china);
        QCOMPARE(row, 2);
        QCOMPARE(table.model()->index(row, 0).data().toString(), word);
        QCOMPARE(table.model()->index(row, 1).data().toString(), china);
        QCOMPARE(wordbank::stored(path()).last(), (Word{word, china}));
        QCOMPARE(wordbank::value(path(), "SELECT typeof(d_name) || typeof(d_china) FROM d_dict WHERE rowid = 3"),
                 QVariant("texttext"));
        // And the quiz reads it back the same way.
        const QuizRows rows = readQuizRows([](qint64) { return qint64(0); }, path());
        QCOMPARE(rows.afterNext, china);
        QVERIFY(wordbank::value(path(), "SELECT count(*) FROM sqlite_master WHERE name = 'd_dict'").toInt() == 1);
    }

    void aNullTranslationBecomesEmptyText()
    {
        createStore(path(), {});
        WordTable table(path());
        table.addWord(QStringLiteral("nothing"), QString());
        QCOMPARE(wordbank::value(path(), "SELECT typeof(d_china) FROM d_dict"), QVariant("text"));
    }

    void aWordHeldAlreadyIsRefusedLetterCaseAsideAndTheNextAddWorks()
    {
        createStore(path(), {{"Apple", "苹果"}, {"pear", "梨"}});
        WordTable table(path());
        for (const QString &word : {QStringLiteral("apple"), QStringLiteral("APPLE"), QStringLiteral("Apple")}) {
            try {
                table.addWord(word, QStringLiteral("又一个"));
                QFAIL("added");
            } catch (const DuplicateWord &e) {
                QCOMPARE(e.word(), word);
            }
            QCOMPARE(modelWords(table.model()), (QList<Word>{{"Apple", "苹果"}, {"pear", "梨"}}));
        }
        QCOMPARE(table.addWord(QStringLiteral("plum"), QStringLiteral("李子")), 2);
        QCOMPARE(wordbank::stored(path()), (QList<Word>{{"Apple", "苹果"}, {"pear", "梨"}, {"plum", "李子"}}));
        QCOMPARE(modelWords(table.model()), wordbank::stored(path()));
    }

    void aReadOnlyFileGivesItsCauseNotADuplicate()
    {
        createStore(path(), {{"Apple", "苹果"}});
        QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        WordTable table(path()); // reading is fine
        QCOMPARE(table.model()->rowCount(), 1);
        for (const QString &word : {QStringLiteral("pear"), QStringLiteral("apple")}) {
            try {
                table.addWord(word, QStringLiteral("梨"));
                QFAIL("added");
            } catch (const DuplicateWord &) {
                QFAIL("a read-only file reported as a duplicate");
            } catch (const StoreError &e) {
                QVERIFY2(e.text().contains(QStringLiteral("单词“%1”没有添加").arg(word)), qPrintable(e.text()));
                QVERIFY2(e.text().contains(QStringLiteral("只读")), qPrintable(e.text()));
                QVERIFY2(e.text().contains(path()), qPrintable(e.text()));
            }
            QCOMPARE(modelWords(table.model()), (QList<Word>{{"Apple", "苹果"}}));
        }
        QVERIFY_THROWS_EXCEPTION(StoreError, table.setText(table.model()->index(0, 1), QStringLiteral("x")));
        QCOMPARE(table.model()->index(0, 1).data().toString(), QStringLiteral("苹果"));
        QCOMPARE(wordbank::stored(path()), (QList<Word>{{"Apple", "苹果"}}));
    }

    void aClosedTableRefusesWithItsCause()
    {
        createStore(path(), wordbank::numbered(3));
        WordTable table(path());
        table.close();
        table.close();
        QVERIFY(!table.isOpen());
        QVERIFY(!table.model());
        try {
            table.addWord(QStringLiteral("pear"), QStringLiteral("梨"));
            QFAIL("added");
        } catch (const StoreError &e) {
            QVERIFY(!dynamic_cast<const DuplicateWord *>(&e));
            QVERIFY2(e.text().contains(QStringLiteral("词库没有打开")), qPrintable(e.text()));
        }
        QCOMPARE(wordbank::stored(path()).size(), 3);
    }

    void anotherConnectionsShortLockIsWaitedForAndItsRowKept()
    {
        createStore(path(), wordbank::numbered(600));
        WordTable table(path()); // its model still reading: not all rows fetched
        QVERIFY(table.model()->canFetchMore());
        QSemaphore locked;
        std::thread other([&] {
            const QString name = QStringLiteral("other-writer");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(path());
                db.open();
                QSqlQuery q(db);
                q.exec(QStringLiteral("BEGIN IMMEDIATE"));
                q.exec(QStringLiteral("INSERT INTO d_dict VALUES ('other', '另一个')"));
                locked.release();
                QThread::msleep(400);
                q.exec(QStringLiteral("COMMIT"));
            }
            QSqlDatabase::removeDatabase(name);
        });
        locked.acquire();
        QElapsedTimer waited;
        waited.start();
        QString error;
        try {
            table.addWord(QStringLiteral("mine"), QStringLiteral("我的"));
        } catch (const StoreError &e) {
            error = e.text();
        }
        other.join();
        QCOMPARE(error, QString());
        QVERIFY(waited.elapsed() >= 300);
        QCOMPARE(wordbank::stored(path()).mid(600),
                 (QList<Word>{{"other", "另一个"}, {"mine", "我的"}}));
        QCOMPARE(modelWords(table.model()), wordbank::stored(path()));
    }

    void aCellEditIsStoredOrRefusedWithTheStoredValueBack()
    {
        createStore(path(), wordbank::numbered(600));
        WordTable table(path());
        QSqlTableModel *model = table.model();
        const int fetched = model->rowCount();
        QVERIFY(fetched < 600);

        table.setText(model->index(4, 1), QStringLiteral("五"));
        table.setText(model->index(5, 0), QStringLiteral("WORD6")); // its own word in other letters
        QCOMPARE(model->rowCount(), fetched); // still there after the store read afresh
        try {
            table.setText(model->index(6, 0), QStringLiteral("Word1"));
            QFAIL("stored");
        } catch (const DuplicateWord &e) {
            QCOMPARE(e.word(), QStringLiteral("Word1"));
        }
        QCOMPARE(model->index(6, 0).data().toString(), QStringLiteral("word7"));
        QList<Word> expected = wordbank::numbered(600);
        expected[4].china = QStringLiteral("五");
        expected[5].name = QStringLiteral("WORD6");
        QCOMPARE(wordbank::stored(path()), expected);
        // Rows fetched after the changes are the store's rows, in order.
        QCOMPARE(modelWords(model), expected);
    }

    void deletedRowsGoFromTheStoreAllOrNone()
    {
        createStore(path(), wordbank::numbered(5));
        WordTable table(path());
        table.removeRows({3, 1});
        QList<Word> expected = wordbank::numbered(5);
        expected.removeAt(3);
        expected.removeAt(1);
        QCOMPARE(wordbank::stored(path()), expected);
        QCOMPARE(modelWords(table.model()), expected);

        // The second deletion is refused: the first is undone.
        wordbank::exec(path(), "CREATE TRIGGER keep BEFORE DELETE ON d_dict WHEN old.d_name = 'word5' "
                               "BEGIN SELECT RAISE(ABORT, 'kept'); END");
        try {
            table.removeRows({0, 2});
            QFAIL("deleted");
        } catch (const StoreError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("没有从词库")), qPrintable(e.text()));
            QVERIFY2(e.text().contains(QStringLiteral("kept")), qPrintable(e.text()));
        }
        QCOMPARE(wordbank::stored(path()), expected);
        QCOMPARE(modelWords(table.model()), expected);
    }
};

QTEST_GUILESS_MAIN(WordTableTest)
#include "tst_wordstore_table.moc"
