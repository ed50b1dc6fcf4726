// The word store: opening, the quiz's reads, making a bank, the word list.
#include "support/wordbank.h"

#include "wordstore/wordlist.h"
#include "wordstore/wordstore.h"
#include "wordstore/wordtable.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

using namespace wordstore;

namespace {

const auto firstRow = [](qint64) { return qint64(0); };

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class WordStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name = fileName()) const { return m_dir.filePath(name); }

private slots:
    void init()
    {
        // A connection left in use or left behind is a fault of ours.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QSql|connection")));
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }
    void cleanup() { QCOMPARE(QSqlDatabase::connectionNames(), QStringList()); }

    void eachOpeningErrorNamesTheFileAndItsCause_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing") << "missing" << "文件不存在";
        QTest::newRow("folder") << "folder" << "这是一个文件夹";
        QTest::newRow("empty file") << "empty" << "文件是空的";
        QTest::newRow("random bytes") << "random" << "不是 SQLite 数据库文件";
        QTest::newRow("Access/Jet file") << "jet" << "旧版 Access（Jet）数据库文件";
        QTest::newRow("broken SQLite file") << "broken" << "词库文件已损坏";
        QTest::newRow("no d_dict") << "notable" << "没有表 d_dict";
        QTest::newRow("no d_name") << "noname" << "没有列 d_name";
        QTest::newRow("no d_china") << "nochina" << "没有列 d_china";
    }
    void eachOpeningErrorNamesTheFileAndItsCause()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        const QString file = path();
        if (kind == "folder") {
            QVERIFY(QDir().mkdir(file));
        } else if (kind == "empty") {
            writeBytes(file, {});
        } else if (kind == "random") {
            QByteArray bytes;
            for (int i = 0; i < 4096; ++i)
                bytes.append(char((i * 7919 + 13) % 256));
            writeBytes(file, bytes);
        } else if (kind == "jet") {
            writeBytes(file, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2028, '\x5a'));
        } else if (kind == "broken") {
            createStore(file, wordbank::numbered(50));
            QByteArray bytes = fileBytes(file);
            for (int i = 100; i < bytes.size(); ++i)
                bytes[i] = char(0xA5 ^ i);
            QFile::remove(file);
            writeBytes(file, bytes);
        } else if (kind == "notable") {
            wordbank::exec(file, "CREATE TABLE words (d_name TEXT, d_china TEXT)");
        } else if (kind == "noname") {
            wordbank::exec(file, "CREATE TABLE d_dict (name TEXT, d_china TEXT)");
        } else if (kind == "nochina") {
            wordbank::exec(file, "CREATE TABLE d_dict (d_name TEXT, china TEXT)");
        }
        const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QByteArray bytesBefore = fileBytes(file);

        for (const bool quiz : {true, false}) {
            try {
                if (quiz)
                    readQuizRows(firstRow, file);
                else
                    WordTable table(file);
                QFAIL("opened");
            } catch (const StoreError &e) {
                QVERIFY2(e.text().contains(QStringLiteral("“%1”").arg(file)), qPrintable(e.text()));
                QVERIFY2(e.text().contains(cause), qPrintable(e.text()));
            }
        }
        // Nothing made, nothing changed.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(fileBytes(file), bytesBefore);
    }

    void theRelativeNameIsLookedForInTheCurrentFolder()
    {
        createStore(path(), wordbank::numbered(3));
        const QString old = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        const QuizRows rows = readQuizRows(firstRow);
        QDir::setCurrent(old);
        QCOMPARE(rows.word, QStringLiteral("word1"));
    }

    void aPathOfOddCharactersIsOnlyAPath()
    {
        const QString folder = m_dir.filePath(QStringLiteral("词 库#1?x=%20&mode=memory"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/ecdict.mdb");
        createStore(file, wordbank::numbered(3));
        QCOMPARE(readQuizRows(firstRow, file).count, 3);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList());
    }

    void readsTheQuestionRowAndTheTwoAfterIt_data()
    {
        QTest::addColumn<QString>("gone"); // rows deleted before the read
        QTest::addColumn<qint64>("m");
        QTest::addColumn<QStringList>("expected"); // word, right, next, after next
        QTest::newRow("first row") << "" << qint64(0) << QStringList{"word1", "译1", "译2", "译3"};
        QTest::newRow("last question") << "" << qint64(4) << QStringList{"word5", "译5", "译6", "译7"};
        QTest::newRow("after the first row went") << "word1" << qint64(0) << QStringList{"word2", "译2", "译3", "译4"};
        QTest::newRow("across a gap") << "word3" << qint64(1) << QStringList{"word2", "译2", "译4", "译5"};
        QTest::newRow("after a gap") << "word2" << qint64(3) << QStringList{"word5", "译5", "译6", "译7"};
    }
    void readsTheQuestionRowAndTheTwoAfterIt()
    {
        QFETCH(QString, gone);
        QFETCH(qint64, m);
        QFETCH(QStringList, expected);
        createStore(path(), wordbank::numbered(7));
        if (!gone.isEmpty())
            wordbank::exec(path(), "DELETE FROM d_dict WHERE d_name = ?", {gone});
        qint64 offered = -1;
        const QuizRows rows = readQuizRows(
            [&](qint64 count) {
                offered = count;
                return m;
            },
            path());
        const qint64 count = gone.isEmpty() ? 7 : 6;
        QCOMPARE(offered, count);
        QCOMPARE(rows.count, count);
        QCOMPARE((QStringList{rows.word, rows.right, rows.next, rows.afterNext}), expected);
    }

    void aPositionOutsideTheRowsIsRefused()
    {
        createStore(path(), wordbank::numbered(5));
        for (qint64 m : {qint64(-1), qint64(3)}) {
            try {
                readQuizRows([m](qint64) { return m; }, path());
                QFAIL(qPrintable(QStringLiteral("position %1 read").arg(m)));
            } catch (const StoreError &e) {
                QCOMPARE(e.text(), QStringLiteral("题目的位置 %1 不在词库的 0 到 2 行之间。").arg(m));
            }
        }
        QCOMPARE(readQuizRows([](qint64) { return qint64(2); }, path()).word, QStringLiteral("word3"));
    }

    void fewerThanThreeWordsIsAClearError()
    {
        for (int n : {0, 2}) {
            const QString file = path(QStringLiteral("bank%1.mdb").arg(n));
            createStore(file, wordbank::numbered(n));
            bool picked = false;
            try {
                readQuizRows([&](qint64) { picked = true; return qint64(0); }, file);
                QFAIL("read");
            } catch (const StoreError &e) {
                QVERIFY2(e.text().startsWith(QStringLiteral("词库中的单词太少")), qPrintable(e.text()));
                QVERIFY(e.text().contains(QStringLiteral("只有 %1 个").arg(n)));
                QVERIFY(e.text().contains(QStringLiteral("至少需要 3 个")));
            }
            QVERIFY(!picked);
        }
    }

    void countAndRowsComeFromOneSnapshotWhileAnotherConnectionWrites()
    {
        createStore(path(), wordbank::numbered(3));
        const QuizRows rows = readQuizRows(
            [&](qint64) {
                // Between the count and the reads: the first row goes, two come.
                wordbank::exec(path(), "DELETE FROM d_dict WHERE d_name = 'word1'");
                wordbank::exec(path(), "INSERT INTO d_dict VALUES ('new1', '新1'), ('new2', '新2')");
                return qint64(0);
            },
            path());
        QCOMPARE(rows.count, 3);
        QCOMPARE((QStringList{rows.word, rows.right, rows.next, rows.afterNext}),
                 (QStringList{"word1", "译1", "译2", "译3"}));
        QCOMPARE(readQuizRows(firstRow, path()).word, QStringLiteral("word2")); // the writes stood
    }

    void aNullIsReadAsAnError()
    {
        wordbank::exec(path(), "CREATE TABLE d_dict (d_name TEXT, d_china TEXT)");
        wordbank::exec(path(), "INSERT INTO d_dict VALUES ('a', 'A'), ('b', NULL), ('c', 'C')");
        try {
            readQuizRows(firstRow, path());
            QFAIL("read");
        } catch (const StoreError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("第 2 行的 d_china 是空值（NULL）")), qPrintable(e.text()));
        }
    }

    void aNewBankHoldsTheWordsInOrderAndNeverOverwrites()
    {
        const QList<Word> words{{"Hello", "你好"}, {"it's", "它是"}, {"two\nlines", ""}};
        createStore(path(), words);
        QCOMPARE(wordbank::stored(path()), words);
        QCOMPARE(wordbank::value(path(), "SELECT typeof(d_china) FROM d_dict WHERE d_name = 'two\nlines'"),
                 QVariant("text"));
        const QByteArray before = fileBytes(path());
        QVERIFY_THROWS_EXCEPTION(StoreError, createStore(path(), wordbank::numbered(3)));
        QCOMPARE(fileBytes(path()), before);

        // A word twice, letter case aside: refused as such, and no file left.
        const QString other = path(QStringLiteral("other.mdb"));
        try {
            createStore(other, {{"Apple", "苹果"}, {"pear", "梨"}, {"APPLE", "苹果"}});
            QFAIL("made");
        } catch (const DuplicateWord &e) {
            QCOMPARE(e.word(), QStringLiteral("APPLE"));
            QVERIFY(e.text().contains(QStringLiteral("第 3 个单词")));
        }
        QVERIFY(!QFile::exists(other));
    }

    void theWordListIsCheckedLineByLine()
    {
        const QByteArray text = "\xEF\xBB\xBF" "apple\t苹果\r\n"
                                "\n"
                                "pear\n"           // 3: no tab
                                "\t梨\n"           // 4: no word
                                "Apple\t苹果\n"    // 5: apple again
                                "banana\t\n"       // 6: no translation
                                "a\tb\tc\n"        // 7: two tabs
                                "kiwi \t猕猴桃\n"  // 8: a blank at the end
                                "\xff\xfe\t?\n"    // 9: not UTF-8
                                "Éclair\t闪电泡芙\n"
                                "éclair\t闪电泡芙"; // the store folds A to Z only
        const WordList list = parseWordList(text);
        QCOMPARE(list.words, (QList<Word>{{"apple", "苹果"}, {"Éclair", "闪电泡芙"}, {"éclair", "闪电泡芙"}}));
        QCOMPARE(list.errors.size(), 7);
        const QStringList starts{"第 3 行", "第 4 行", "第 5 行", "第 6 行", "第 7 行", "第 8 行", "第 9 行"};
        for (int i = 0; i < starts.size(); ++i)
            QVERIFY2(list.errors[i].startsWith(starts[i]), qPrintable(list.errors[i]));
        QVERIFY(list.errors[2].contains(QStringLiteral("与第 1 行重复")));
    }

    void theDefaultWordListIsMadeIntoTheBuildsBank()
    {
        const QString bank = qEnvironmentVariable("LANXI_BINARY_DIR") + QStringLiteral("/ecdict.mdb");
        const QString list = qEnvironmentVariable("LANXI_SOURCE_DIR") + QStringLiteral("/data/words.tsv");
        if (!QFile::exists(list))
            QSKIP("no data/words.tsv");
        QVERIFY(QFile::exists(bank));
        const QList<Word> words = parseWordList(fileBytes(list)).words;
        QVERIFY(words.size() >= 300);
        QCOMPARE(wordbank::stored(bank), words);
    }
};

QTEST_GUILESS_MAIN(WordStoreTest)
#include "tst_wordstore.moc"
