// The editor's route to the word store: the table model, adding, editing and
// deleting, and what a refused change leaves behind.
#include "support/wordbank.h"

#include "wordstore/wordstore.h"
#include "wordstore/wordtable.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <numeric>
#include <random>
#include <thread>

using namespace wordstore;

namespace {

// Reads every row through index().data(), so the model has to fetch each page as a view would.
// Comparing the result with wordbank::stored() therefore checks the whole table and not only the
// rows already cached. The loop asks rowCount() on each pass.
QList<Word> modelWords(WordModel *model)
{
    QList<Word> words;
    for (int row = 0; row < model->rowCount(); ++row)
        words.append({model->index(row, 0).data().toString(), model->index(row, 1).data().toString()});
    return words;
}

} // namespace

// Each test works on one file inside a temporary directory that lives as long as the test object.
// init deletes that file first, so every test function builds its store from nothing.
class WordTableTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Gives the same file path in the shared temporary directory for every test function.
    QString path() const { return m_dir.filePath(fileName()); }

private slots:
    void init()
    {
        // Any warning whose text matches QSql or connection fails the running test. An example is
        // a connection removed while a query still uses it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QSql|connection")));
        // Tests that build d_dict with their own CREATE TABLE through wordbank::exec need no
        // earlier table in the file, so the previous test's file goes first.
        QFile::remove(path());
    }
    void cleanup()
    {
        // Gives the owner read and write rights back after aReadOnlyFileGivesItsCauseNotADuplicate
        // makes the file read-only, so the next test finds it writable.
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
        // Every connection opened by WordTable, the wordbank helpers or the other-writer thread
        // must be removed by the end of each test. A leftover connection name fails here.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
    }

    // One word is deleted and a new row is added after the 1000 numbered ones, leaving 1000 rows.
    // The model must follow rowid order, not alphabetical order, so Aardvark is the last row, 999,
    // even though it sorts first.
    void showsTheTableInRowidOrderAndFetchesAsAsked()
    {
        createStore(path(), wordbank::numbered(1000));
        wordbank::exec(path(), "DELETE FROM d_dict WHERE d_name = 'word2'");
        wordbank::exec(path(), "INSERT INTO d_dict VALUES ('Aardvark', '土豚')");
        WordTable table(path());
        WordModel *model = table.model();
        QCOMPARE(model->columnCount(), 2);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("单词"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("中文翻译"));
        QCOMPARE(model->rowCount(), 1000);
        // Right after construction and the header reads, fewer than 1000 rows are cached.
        // modelWords then forces the remaining pages in.
        QVERIFY(model->cachedRows() < 1000); // not all read at once
        QCOMPARE(modelWords(model), wordbank::stored(path()));
        QCOMPARE(model->index(999, 0).data().toString(), QStringLiteral("Aardvark"));
    }

    // Each way to a page gives the store's rows: a rowid lookup without gaps,
    // going on from a neighbouring page, counting off from the nearer end;
    // read forwards, backwards and in jumps, with only a few pages held.
    void readsEveryRowWhicheverWayItReachesItsPage_data()
    {
        QTest::addColumn<QString>("deleted"); // which rows go before the reading
        QTest::addColumn<QString>("order");
        // With numbered(5000), "ends trimmed" leaves 4600 rows, and model row 0 then holds rowid
        // 301, so row plus one is no longer the rowid. "gaps" removes 714 multiples of 7 plus the
        // 601-row block, minus the 86 counted twice, which leaves 3771 rows.
        const QList<std::pair<const char *, const char *>> banks{
            {"no gaps", ""},
            {"ends trimmed", "rowid <= 300 OR rowid > 4900"},
            {"gaps", "rowid % 7 = 0 OR rowid BETWEEN 2000 AND 2600"}};
        // The three banks crossed with the three orders give nine rows, named for example "gaps,
        // jumps".
        for (const auto &[name, deleted] : banks) {
            for (const char *order : {"forwards", "backwards", "jumps"})
                QTest::addRow("%s, %s", name, order) << QString::fromLatin1(deleted) << QString::fromLatin1(order);
        }
    }
    void readsEveryRowWhicheverWayItReachesItsPage()
    {
        QFETCH(QString, deleted);
        QFETCH(QString, order);
        createStore(path(), wordbank::numbered(5000));
        if (!deleted.isEmpty())
            wordbank::exec(path(), QStringLiteral("DELETE FROM d_dict WHERE ") + deleted);
        // Read straight from the file before the model opens: the list the model has to match row
        // by row.
        const QList<Word> expected = wordbank::stored(path());
        const int n = expected.size();
        WordTable table(path());
        WordModel *model = table.model();
        QCOMPARE(model->rowCount(), n);
        QList<int> rows(n);
        std::iota(rows.begin(), rows.end(), 0);
        if (order == QLatin1String("backwards")) {
            std::reverse(rows.begin(), rows.end());
        } else if (order == QLatin1String("jumps")) {
            // The pages in a shuffled order, each read from its first row to its last.
            QList<int> pages((n + WordModel::pageRows - 1) / WordModel::pageRows);
            std::iota(pages.begin(), pages.end(), 0);
            // The fixed seed gives the same page order on every run, so a failing order can be
            // repeated.
            std::shuffle(pages.begin(), pages.end(), std::mt19937(7));
            rows.clear();
            for (int page : pages) {
                // qMin(n, …) stops the last page at the final row instead of running past it.
                for (int row = page * WordModel::pageRows; row < qMin(n, (page + 1) * WordModel::pageRows); ++row)
                    rows.append(row);
            }
        }
        // Keeps the largest cache size seen at any point during the reading, not only the size at
        // the end.
        int held = 0;
        for (int row : rows) {
            const Word shown{model->index(row, 0).data().toString(), model->index(row, 1).data().toString()};
            // Names the first row that differs, with both texts, instead of comparing whole lists
            // at the end.
            if (!(shown == expected[row]))
                QFAIL(qPrintable(QStringLiteral("row %1 shows %2 / %3").arg(row).arg(shown.name, shown.china)));
            held = qMax(held, model->cachedRows());
        }
        // With up to 5000 rows read, this bound can only hold if pages are dropped as new ones
        // come in, in every order.
        QVERIFY(held <= WordModel::pageRows * WordModel::cachedPages);
    }

    // The returned row must be the new word's real position in rowid order. The check against
    // stored().at(row) confirms this even when SQLite places the row before the 'last' row.
    void aNewRowIsFoundWhereverTheStorePutsIt()
    {
        createStore(path(), wordbank::numbered(300));
        // With the largest rowid taken, SQLite puts a new row at a rowid of its choice.
        wordbank::exec(path(), "INSERT INTO d_dict (rowid, d_name, d_china) VALUES (9223372036854775807, 'last', '末')");
        WordTable table(path());
        // The tester watches the insert signals and row counts while rows are added, and reports
        // any inconsistency as a QtTest failure.
        QAbstractItemModelTester tester(table.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const QString &word : {QStringLiteral("first new"), QStringLiteral("second new")}) {
            const int row = table.addWord(word, QStringLiteral("新"));
            QCOMPARE(table.model()->index(row, 0).data().toString(), word);
            QCOMPARE(wordbank::stored(path()).at(row).name, word);
        }
        // 300 numbered rows, plus 'last', plus two new words.
        QCOMPARE(table.model()->rowCount(), 303);
    }

    // Quotes, SQL text, a character outside the BMP, CR LF, bare blanks and an empty translation
    // must all come back unchanged: no trimming, and no quoting that alters them.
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
        // numbered(2) fills rowids 1 and 2, so the new word is model row 2 and rowid 3.
        QCOMPARE(row, 2);
        QCOMPARE(table.model()->index(row, 0).data().toString(), word);
        QCOMPARE(table.model()->index(row, 1).data().toString(), china);
        QCOMPARE(wordbank::stored(path()).last(), (Word{word, china}));
        // typeof of both columns joined gives "texttext" only when both are stored as TEXT, not as
        // BLOB or NULL.
        QCOMPARE(wordbank::value(path(), "SELECT typeof(d_name) || typeof(d_china) FROM d_dict WHERE rowid = 3"),
                 QVariant("texttext"));
        // And the quiz reads it back the same way.
        const QuizRows rows = readQuizRows([](qint64) { return qint64(0); }, path());
        QCOMPARE(rows.afterNext, china);
        // d_dict still exists exactly once, so the row holding SQL text was stored as data and
        // never run as a statement.
        QVERIFY(wordbank::value(path(), "SELECT count(*) FROM sqlite_master WHERE name = 'd_dict'").toInt() == 1);
    }

    // A null QString for the translation must reach the file as TEXT, not as SQL NULL.
    void aNullTranslationBecomesEmptyText()
    {
        createStore(path(), {});
        WordTable table(path());
        table.addWord(QStringLiteral("nothing"), QString());
        QCOMPARE(wordbank::value(path(), "SELECT typeof(d_china) FROM d_dict"), QVariant("text"));
    }

    // Each letter-case form of a held word is refused with DuplicateWord, which carries the word
    // as typed rather than the stored "Apple". The model stays unchanged after each refusal, and
    // plum then lands at row 2, so the refusals leave nothing half done.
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

    // Both a new word and a held one must fail with StoreError giving the read-only cause, so the
    // file's state is reported before any duplicate check.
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
        // A cell edit on the read-only file is refused too, and the cell keeps its stored value.
        QVERIFY_THROWS_EXCEPTION(StoreError, table.setText(table.model()->index(0, 1), QStringLiteral("x")));
        QCOMPARE(table.model()->index(0, 1).data().toString(), QStringLiteral("苹果"));
        QCOMPARE(wordbank::stored(path()), (QList<Word>{{"Apple", "苹果"}}));
    }

    // Only d_name's unique rule makes a duplicate; other refusals give their cause.
    void aRefusalOtherThanATakenWordGivesItsCause_data()
    {
        // Each row either replaces d_dict with its own CREATE TABLE or adds a rule on top of the
        // store's own schema.
        QTest::addColumn<QString>("schema"); // run on a bank holding Apple / 苹果
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("china");
        QTest::addColumn<QString>("cause");
        // The seven-character translation breaks the rule length(d_china) < 5.
        QTest::newRow("CHECK") << "CREATE TABLE d_dict (d_name TEXT NOT NULL UNIQUE COLLATE NOCASE, "
                                  "d_china TEXT NOT NULL CHECK (length(d_china) < 5))"
                               << "pear" << "一种很甜的水果" << "CHECK constraint failed";
        QTest::newRow("trigger") << "CREATE TRIGGER picky BEFORE INSERT ON d_dict WHEN new.d_name LIKE 'p%' "
                                    "BEGIN SELECT RAISE(ABORT, '不收 p 开头的词'); END"
                                 << "pear" << "梨" << "不收 p 开头的词";
        // Here the translation collides, not the word. SQLite names the column d_dict.d_china, and
        // that must not count as DuplicateWord.
        QTest::newRow("unique translation") << "CREATE UNIQUE INDEX one_each ON d_dict (d_china)"
                                            << "pomme" << "苹果" << "d_dict.d_china";
    }
    void aRefusalOtherThanATakenWordGivesItsCause()
    {
        QFETCH(QString, schema);
        QFETCH(QString, word);
        QFETCH(QString, china);
        QFETCH(QString, cause);
        // A CREATE TABLE schema builds the file by exec alone, relying on init having removed the
        // previous file. Any other schema is run after createStore.
        if (schema.startsWith(QLatin1String("CREATE TABLE"))) {
            wordbank::exec(path(), schema);
            wordbank::exec(path(), "INSERT INTO d_dict VALUES ('Apple', '苹果')");
        } else {
            createStore(path(), {{"Apple", "苹果"}});
            wordbank::exec(path(), schema);
        }
        WordTable table(path());
        try {
            table.addWord(word, china);
            QFAIL("added");
        } catch (const DuplicateWord &e) {
            QFAIL(qPrintable(QStringLiteral("counted as a duplicate: ") + e.text()));
        } catch (const StoreError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("单词“%1”没有添加").arg(word)), qPrintable(e.text()));
            QVERIFY2(e.text().contains(cause), qPrintable(e.text()));
        }
        QCOMPARE(modelWords(table.model()), (QList<Word>{{"Apple", "苹果"}}));
        // A taken word is still one.
        QVERIFY_THROWS_EXCEPTION(DuplicateWord, table.addWord(QStringLiteral("APPLE"), QStringLiteral("苹")));
    }

    // A second close() must do no harm. After closing, model() is null and addWord gives a plain
    // StoreError, not a DuplicateWord.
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
            // The dynamic_cast is null only when the exception is a StoreError and not its
            // DuplicateWord subclass.
            QVERIFY(!dynamic_cast<const DuplicateWord *>(&e));
            QVERIFY2(e.text().contains(QStringLiteral("词库没有打开")), qPrintable(e.text()));
        }
        QCOMPARE(wordbank::stored(path()).size(), 3);
    }

    // Another connection holds a write lock for 400 ms. addWord must wait for it instead of
    // failing, and both rows must end up in the file in commit order.
    void anotherConnectionsShortLockIsWaitedForAndItsRowKept()
    {
        createStore(path(), wordbank::numbered(600));
        WordTable table(path()); // its model has read the first rows, not all
        // Only part of the rows are cached, so the refresh after the add must also bring in rows
        // the model never read, including the other connection's row.
        QVERIFY(table.model()->cachedRows() > 0 && table.model()->cachedRows() < 600);
        QAbstractItemModelTester tester(table.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSemaphore locked;
        std::thread other([&] {
            const QString name = QStringLiteral("other-writer");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(path());
                db.open();
                QSqlQuery q(db);
                // BEGIN IMMEDIATE takes the write lock at once, and the semaphore is released only
                // after the insert. This makes addWord start while the lock is held.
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
        // 300 rather than 400 leaves room for timer slack and thread start-up.
        QVERIFY(waited.elapsed() >= 300);
        // Rows after the 600 originals: the other connection committed first, then addWord's row.
        QCOMPARE(wordbank::stored(path()).mid(600),
                 (QList<Word>{{"other", "另一个"}, {"mine", "我的"}}));
        QCOMPARE(modelWords(table.model()), wordbank::stored(path()));
    }

    void aCellEditIsStoredOrRefusedWithTheStoredValueBack()
    {
        createStore(path(), wordbank::numbered(600));
        WordTable table(path());
        WordModel *model = table.model();
        QCOMPARE(model->rowCount(), 600);
        QVERIFY(model->cachedRows() < 600);

        table.setText(model->index(4, 1), QStringLiteral("五"));
        // Renaming a word to its own word in other letters must not be treated as a duplicate of
        // itself.
        table.setText(model->index(5, 0), QStringLiteral("WORD6")); // its own word in other letters
        QCOMPARE(model->rowCount(), 600); // still there after the store read afresh
        try {
            // Row 6 holds word7, and Word1 matches word1 regardless of letter case. The exception
            // gives the word as typed.
            table.setText(model->index(6, 0), QStringLiteral("Word1"));
            QFAIL("stored");
        } catch (const DuplicateWord &e) {
            QCOMPARE(e.word(), QStringLiteral("Word1"));
        }
        QCOMPARE(model->index(6, 0).data().toString(), QStringLiteral("word7"));
        // A view's own edit goes the same way.
        QVERIFY(!model->setData(model->index(7, 0), QStringLiteral("word1")));
        QCOMPARE(model->index(7, 0).data().toString(), QStringLiteral("word8"));
        QVERIFY(model->setData(model->index(7, 1), QStringLiteral("八")));
        QList<Word> expected = wordbank::numbered(600);
        expected[4].china = QStringLiteral("五");
        expected[5].name = QStringLiteral("WORD6");
        expected[7].china = QStringLiteral("八");
        QCOMPARE(wordbank::stored(path()), expected);
        // Rows fetched after the changes are the store's rows, in order.
        QCOMPARE(modelWords(model), expected);
    }

    void deletedRowsGoFromTheStoreAllOrNone()
    {
        createStore(path(), wordbank::numbered(5));
        WordTable table(path());
        // The rows it announces as removed are the rows the count loses.
        QAbstractItemModelTester tester(table.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Rows come in any order. Afterwards the store holds word1, word3 and word5.
        table.removeRows({3, 1});
        QList<Word> expected = wordbank::numbered(5);
        // Removing the higher index first keeps index 1 pointing at the intended word.
        expected.removeAt(3);
        expected.removeAt(1);
        QCOMPARE(wordbank::stored(path()), expected);
        QCOMPARE(modelWords(table.model()), expected);

        // The second deletion is refused: the first is undone.
        wordbank::exec(path(), "CREATE TRIGGER keep BEFORE DELETE ON d_dict WHEN old.d_name = 'word5' "
                               "BEGIN SELECT RAISE(ABORT, 'kept'); END");
        try {
            // Row 0 is word1 and row 2 is word5. The trigger aborts the delete of word5, so
            // word1's delete must be undone as well.
            table.removeRows({0, 2});
            QFAIL("deleted");
        } catch (const StoreError &e) {
            // The message must hold both the text about the words not being deleted from the store
            // and the trigger's own text.
            QVERIFY2(e.text().contains(QStringLiteral("没有从词库")), qPrintable(e.text()));
            QVERIFY2(e.text().contains(QStringLiteral("kept")), qPrintable(e.text()));
        }
        QCOMPARE(wordbank::stored(path()), expected);
        QCOMPARE(modelWords(table.model()), expected);
    }

    void aCellEditOfARowAnotherProgramDeletedSaysSo_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("word") << 0;
        QTest::newRow("translation") << 1;
    }
    // Another connection deletes word2 after the model has cached it. Editing either cell of that
    // stale row must raise a StoreError saying the row was deleted, neither a DuplicateWord nor a
    // reported success.
    void aCellEditOfARowAnotherProgramDeletedSaysSo()
    {
        QFETCH(int, column);
        createStore(path(), wordbank::numbered(5));
        WordTable table(path());
        WordModel *model = table.model();
        QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("word2"));
        wordbank::exec(path(), "DELETE FROM d_dict WHERE d_name = 'word2'");
        try {
            table.setText(model->index(1, column), QStringLiteral("新的"));
            QFAIL("reported as stored");
        } catch (const DuplicateWord &) {
            QFAIL("reported as a duplicate");
        } catch (const StoreError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("“新的”没有保存"))
                         && e.text().contains(QStringLiteral("已被另一个程序删除")),
                     qPrintable(e.text()));
        }
        QList<Word> expected = wordbank::numbered(5);
        expected.removeAt(1);
        QCOMPARE(wordbank::stored(path()), expected);
        // After the failed edit, the model shows the four rows the file holds now.
        QCOMPARE(modelWords(model), expected); // the store as it is now
    }

    void unreadableRowsAreReportedOnceAndNamedOnAChange()
    {
        createStore(path(), wordbank::numbered(4000));
        // Returns the first and last rowid held in the damaged page.
        const auto [first, last] = wordbank::damageMiddleLeaf(path());
        // No rows were deleted, so rowid r sits at model row r - 1.
        const int bad = int(first - 1); // model row of the first damaged rowid
        WordTable table(path());
        WordModel *model = table.model();
        QCOMPARE(model->rowCount(), 4000);
        QSignalSpy failed(model, &WordModel::readFailed);
        // An unreadable row gives an invalid QVariant, not empty text, and readFailed carries the
        // message that names the file and the damage.
        QVERIFY(!model->index(bad, 0).data().isValid());
        QCOMPARE(failed.size(), 1);
        const QString text = failed.first().first().toString();
        QVERIFY2(text.contains(path()) && text.contains(QStringLiteral("词库文件已损坏")), qPrintable(text));
        // Asked again, as a view painting again asks: no second report.
        for (int row = bad; row <= int(last - 1); ++row)
            model->index(row, 1).data();
        QCOMPARE(failed.size(), 1);

        // A change of a damaged row names the damage.
        const std::function<void()> changes[] = {
            [&] { table.setText(model->index(bad, 1), QStringLiteral("坏")); },
            [&] { table.removeRows({0, bad}); },
        };
        for (const auto &change : changes) {
            try {
                change();
                QFAIL("changed");
            } catch (const StoreError &e) {
                QVERIFY2(e.text().contains(QStringLiteral("词库文件已损坏")), qPrintable(e.text()));
            }
        }
        // The rest of the file still serves.
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("word1"));
        // The last row lies outside the damaged middle page, so it can still be read and edited.
        table.setText(model->index(3999, 1), QStringLiteral("最后"));
        QCOMPARE(model->index(3999, 1).data().toString(), QStringLiteral("最后"));
        QCOMPARE(model->rowCount(), 4000);
    }

    void aBankWithoutAUniqueIndexStillRefusesAHeldWord_data()
    {
        // Each schema lacks a case-blind unique rule on d_name, except the store's own. Held words
        // must still be refused in every case, so the check cannot rest on an index.
        QTest::addColumn<QString>("schema"); // empty: the store's own
        QTest::newRow("own schema") << "";
        QTest::newRow("no index") << "CREATE TABLE d_dict (d_name TEXT NOT NULL, d_china TEXT NOT NULL)";
        QTest::newRow("unique index minding letter case")
            << "CREATE TABLE d_dict (d_name TEXT NOT NULL UNIQUE, d_china TEXT NOT NULL)";
        QTest::newRow("unique over both columns")
            << "CREATE TABLE d_dict (d_name TEXT, d_china TEXT, UNIQUE (d_name COLLATE NOCASE, d_china))";
        QTest::newRow("index that ignores case but is not unique")
            << "CREATE TABLE d_dict (d_name TEXT COLLATE NOCASE, d_china TEXT); CREATE INDEX n ON d_dict (d_name)";
    }
    void aBankWithoutAUniqueIndexStillRefusesAHeldWord()
    {
        QFETCH(QString, schema);
        const QList<Word> words{{"apple", "苹果"}, {"éclair", "闪电泡芙"}, {"plum", "李子"}};
        if (schema.isEmpty()) {
            createStore(path(), words);
        } else {
            // The last schema holds two statements, so the text is split on "; ".
            for (const QString &statement : schema.split(QStringLiteral("; ")))
                wordbank::exec(path(), statement);
            for (const Word &w : words)
                wordbank::exec(path(), "INSERT INTO d_dict VALUES (?, ?)", {w.name, w.china});
        }
        WordTable table(path());
        WordModel *model = table.model();
        // The three cases are a lowercase add, an uppercase add with a null translation, and
        // renaming plum's row to Apple.
        const std::function<void()> refused[] = {
            [&] { table.addWord(QStringLiteral("apple"), QStringLiteral("又一个")); },
            [&] { table.addWord(QStringLiteral("APPLE"), QString()); },
            [&] { table.setText(model->index(2, 0), QStringLiteral("Apple")); },
        };
        for (const auto &change : refused) {
            try {
                change();
                QFAIL("a held word was stored");
            } catch (const DuplicateWord &) {
            }
        }
        // None of the refused changes reached the file.
        QCOMPARE(wordbank::stored(path()), words);
        // Its own word in other letters, a new word, and letters SQLite's
        // NOCASE does not fold (as the unique index would not).
        table.setText(model->index(2, 0), QStringLiteral("PLUM"));
        table.addWord(QStringLiteral("melon"), QStringLiteral("瓜"));
        // SQLite's NOCASE folds only ASCII letters, so É and é differ and ÉCLAIR is accepted next
        // to éclair.
        table.addWord(QStringLiteral("ÉCLAIR"), QStringLiteral("大写"));
        const QList<Word> expected{
            {"apple", "苹果"}, {"éclair", "闪电泡芙"}, {"PLUM", "李子"}, {"melon", "瓜"}, {"ÉCLAIR", "大写"}};
        QCOMPARE(wordbank::stored(path()), expected);
        QCOMPARE(modelWords(model), expected);
    }
};

// Runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(WordTableTest)
#include "tst_wordstore_table.moc"
