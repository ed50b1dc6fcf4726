// The word store: opening, the quiz's reads, making a bank, the word list.
#include "support/otheruser.h"
#include "support/wordbank.h"

#include "wordstore/wordlist.h"
#include "wordstore/wordstore.h"
#include "wordstore/wordtable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace wordstore;

namespace {

// Always picks position 0 whatever the count; used wherever the row chosen does not matter.
const auto firstRow = [](qint64) { return qint64(0); };

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString childProgram()
{
    // The helper program lives in the build tree named by LANXI_BINARY_DIR.
    return qEnvironmentVariable("LANXI_BINARY_DIR") + QStringLiteral("/tests/robustness_child");
}

// A rollback-mode bank whose writer died in the middle of a transaction that
// had already put changed pages into the file: a hot journal beside it.
void makeTornBank(const QString &file)
{
    // 3000 rows make a file of many pages; switching to a rollback journal gives the torn write a
    // -journal file instead of a write-ahead log.
    createStore(file, wordbank::numbered(3000));
    wordbank::exec(file, "PRAGMA journal_mode=DELETE");
    QProcess child;
    child.start(childProgram(), {QStringLiteral("torn"), file});
    QVERIFY(child.waitForFinished());
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
    // A non-empty journal beside a file that already holds the marker text means that changed
    // pages reached the file before the writer died.
    QVERIFY(QFileInfo(file + QStringLiteral("-journal")).size() > 0);
    QVERIFY(fileBytes(file).contains("UNCOMMITTED"));
}

} // namespace

class WordStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // With no argument, the path is the store's default file name inside the test folder.
    QString path(const QString &name = fileName()) const { return m_dir.filePath(name); }

private slots:
    void init()
    {
        // A connection left in use or left behind is a fault of ours.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QSql|connection")));
        // Each test starts from an empty folder, so files from an earlier test cannot hide a file
        // this one makes.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }
    // Every test must close and remove all of its connections.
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
        QTest::newRow("read-only, with a hot journal") << "torn" << "词库文件需要恢复（上次写入没有完成），但它是只读的";
        QTest::newRow("read-only, a log without its index") << "log" << "词库文件需要恢复（上次写入没有完成），但它是只读的";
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
            // A 20-byte header holding the Jet signature text, padded with 2028 bytes to 2048 in
            // all.
            writeBytes(file, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2028, '\x5a'));
        } else if (kind == "broken") {
            createStore(file, wordbank::numbered(50));
            QByteArray bytes = fileBytes(file);
            // The first 100 bytes, the SQLite header, stay intact, so the file still looks like
            // SQLite while every page after it is scrambled.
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
        } else if (kind == "log") {
            // Rows in the write-ahead log that no reader may fold in.
            createStore(file, wordbank::numbered(5));
            QByteArray log;
            {
                // The row goes into the -wal file; its bytes are copied while the connection is
                // still open.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("log"));
                db.setDatabaseName(file);
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO d_dict VALUES ('logged', '记')")));
                log = fileBytes(file + QStringLiteral("-wal"));
            }
            // The inner scope has already destroyed db; removing the connection while it still
            // lived would warn, and init makes that warning a failure.
            QSqlDatabase::removeDatabase(QStringLiteral("log"));
            // Closing the last connection folded the log into the file and removed it; writing the
            // copy back leaves a log with no -shm index beside a read-only file.
            QVERIFY(!log.isEmpty() && !QFile::exists(file + QStringLiteral("-shm")));
            writeBytes(file + QStringLiteral("-wal"), log);
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else if (kind == "torn") {
            makeTornBank(file);
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        // The folder listing and the file's bytes are recorded now to prove that neither opening
        // path creates -journal, -wal or -shm files or changes the file.
        const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QByteArray bytesBefore = fileBytes(file);

        // The quiz read and the editor's table each open the file on their own; both must fail
        // with a StoreError that quotes the path and states the cause.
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

    // A user who may only read: the quiz and the editor read the bank, no
    // file of theirs appears beside it, a write names the true cause, and
    // the owner's next add works.
    void aSecondUserReadsWithoutGettingInTheOwnersWay_data()
    {
        QTest::addColumn<bool>("wal");
        QTest::addColumn<bool>("sharedFolder"); // 1777 (else the owner's, 0755)
        QTest::addColumn<int>("mode");          // the bank file's
        QTest::addColumn<bool>("ownerAtWork");  // the owner holds it open meanwhile
        QTest::addColumn<QString>("cause");     // of the reader's refused add
        const QString file = QStringLiteral("词库文件是只读的");
        const QString folder = QStringLiteral("文件夹“%1”不能写入");
        QTest::newRow("WAL, shared folder") << true << true << 0644 << false << file;
        QTest::newRow("WAL, shared folder, owner at work") << true << true << 0644 << true << file;
        QTest::newRow("rollback, shared folder") << false << true << 0644 << false << file;
        QTest::newRow("WAL, owner's folder") << true << false << 0644 << false << file;
        QTest::newRow("WAL, owner's folder, owner at work") << true << false << 0644 << true << file;
        QTest::newRow("WAL, owner's folder, file open to all") << true << false << 0666 << false << folder;
        QTest::newRow("rollback, owner's folder, file open to all") << false << false << 0666 << false << folder;
    }
    void aSecondUserReadsWithoutGettingInTheOwnersWay()
    {
        QFETCH(bool, wal);
        QFETCH(bool, sharedFolder);
        QFETCH(int, mode);
        QFETCH(bool, ownerAtWork);
        QFETCH(QString, cause);
        // The test needs a second real user and the rights to change owners; without them it is
        // skipped with the reason given.
        if (const QString why = otheruser::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        using otheruser::owner;
        using otheruser::reader;
        // m_dir is the root's own: the users' folder goes in one they may enter.
        QTemporaryDir base;
        QVERIFY(QFile::setPermissions(base.path(), QFileDevice::Permissions(0x7755)));
        const QString folder = base.filePath(QStringLiteral("banks"));
        const QString bank = folder + QStringLiteral("/ecdict.mdb");
        QVERIFY(QDir().mkdir(folder));
        createStore(bank, wordbank::numbered(5));
        if (!wal)
            wordbank::exec(bank, "PRAGMA journal_mode=DELETE");
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"ecdict.mdb"});
        QCOMPARE(::chown(qPrintable(bank), owner, owner), 0);
        // The bank and the folder both belong to the owner; a shared folder is 01777
        // (world-writable with the sticky bit), otherwise 0755, and the file is 0644 or 0666 as
        // the row says.
        QCOMPARE(::chmod(qPrintable(bank), mode), 0);
        QCOMPARE(::chown(qPrintable(folder), owner, owner), 0);
        QCOMPARE(::chmod(qPrintable(folder), sharedFolder ? 01777 : 0755), 0);
        // Only the folder message holds %1, filled with this row's folder path.
        if (cause.contains(QLatin1String("%1")))
            cause = cause.arg(folder);

        QProcess atWork;
        if (ownerAtWork) {
            // The helper, running as the owner, keeps the bank open; its "locked" line and the
            // -shm file show that the owner holds it before the reader starts.
            otheruser::startAs(atWork, owner);
            atWork.start(childProgram(), {QStringLiteral("lock"), bank});
            QVERIFY(atWork.waitForReadyRead(10000));
            QCOMPARE(atWork.readLine(), QByteArray("locked\n"));
            QVERIFY(QFile::exists(bank + QStringLiteral("-shm")));
        }

        // Two turns show that the first turn left nothing behind that changes the second: the quiz
        // gets word1 and its translation, open reports 5 rows, and the add fails with exit code 1
        // and the row's cause.
        for (int turn = 0; turn < 2; ++turn) {
            otheruser::Result r = otheruser::runChild(reader, {QStringLiteral("quiz"), bank});
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            QCOMPARE(r.out, QStringLiteral("word1\n译1\n"));
            r = otheruser::runChild(reader, {QStringLiteral("open"), bank});
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            QCOMPARE(r.out, QStringLiteral("5\nword1\n"));
            r = otheruser::runChild(reader, {QStringLiteral("addone"), bank, QStringLiteral("reader's")});
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(cause), qPrintable(r.err));
            // After each turn, no file in the folder belongs to the reader.
            QCOMPARE(otheruser::filesOwnedBy(folder, reader), QStringList());
        }

        if (ownerAtWork) {
            atWork.write("\n");
            QVERIFY(atWork.waitForFinished());
            QCOMPARE(atWork.exitCode(), 0);
        }
        // Once the owner has let go, the owner's own add works: six rows, the new one last.
        const otheruser::Result r = otheruser::runChild(owner, {QStringLiteral("addone"), bank, QStringLiteral("owner's")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(wordbank::stored(bank).last().name, QStringLiteral("owner's"));
        QCOMPARE(wordbank::stored(bank).size(), 6);
        QCOMPARE(otheruser::filesOwnedBy(folder, reader), QStringList());
    }

    // Outside text (a path, a word) that holds %1 or %2 is quoted as it is.
    void messagesQuoteOutsideTextExactly_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("word");
        QTest::newRow("%1 and %2") << "pct%1dir%2" << "a%1b%2";
        QTest::newRow("%2 before %1") << "%2%1" << "%2x%1";
        QTest::newRow("%L1 and %%") << "l%L1%%" << "%%1";
    }
    void messagesQuoteOutsideTextExactly()
    {
        QFETCH(QString, folder);
        QFETCH(QString, word);
        const QString dir = m_dir.filePath(folder);
        QVERIFY(QDir().mkpath(dir));
        const QString bank = dir + QStringLiteral("/ecdict.mdb");
        // Returns the error text, or a marker when nothing was thrown, so that a missing error
        // shows up in the QCOMPARE output.
        auto said = [](const std::function<void()> &f) {
            try {
                f();
            } catch (const StoreError &e) {
                return e.text();
            }
            return QStringLiteral("(no error)");
        };
        QCOMPARE(said([&] { readQuizRows(firstRow, bank); }),
                 QStringLiteral("无法打开词库文件“%1”：文件不存在。").arg(bank));
        // Two words is one below the minimum of three.
        createStore(bank, {{word, "一"}, {"two", "二"}});
        QCOMPARE(said([&] { readQuizRows(firstRow, bank); }),
                 QStringLiteral("词库中的单词太少：词库“") + bank + QStringLiteral("”只有 2 个单词，至少需要 3 个。"));
        // The upper-case form counts as the word already stored, and the message quotes the
        // spelling that was refused.
        QCOMPARE(said([&] { WordTable(bank).addWord(word.toUpper(), "又"); }),
                 QStringLiteral("单词“") + word.toUpper() + QStringLiteral("”没有添加到词库“") + bank
                     + QStringLiteral("”：词库中已有单词“") + word.toUpper() + QStringLiteral("”。"));
        const QString other = dir + QStringLiteral("/other.mdb");
        QCOMPARE(said([&] { createStore(other, {{word, "一"}, {word.toUpper(), "二"}}); }),
                 QStringLiteral("无法建立词库文件“") + other + QStringLiteral("”：第 2 个单词没有写入：词库中已有单词“")
                     + word.toUpper() + QStringLiteral("”。"));
        const QString nulls = dir + QStringLiteral("/nulls.mdb");
        wordbank::exec(nulls, "CREATE TABLE d_dict (d_name TEXT, d_china TEXT)");
        // The word is bound as a parameter, so the row is stored as given, with a NULL translation
        // in row 1.
        wordbank::exec(nulls, "INSERT INTO d_dict VALUES (?, NULL), ('b', 'B'), ('c', 'C')", {word});
        QCOMPARE(said([&] { readQuizRows(firstRow, nulls); }),
                 QStringLiteral("词库“") + nulls + QStringLiteral("”第 1 行的 d_china 是空值（NULL），无法读取。"));

        const WordList list = parseWordList((word + "\t一\n" + word.toUpper() + "\t二\n").toUtf8());
        QCOMPARE(list.errors, QStringList{QStringLiteral("第 2 行：单词“") + word.toUpper() + QStringLiteral("”与第 1 行重复")});

        // mkdict names its list the same way.
        const QString mkdict = qEnvironmentVariable("LANXI_BINARY_DIR") + QStringLiteral("/tools/mkdict");
        // The list file's name holds %1 and the output's name %2, so mkdict's messages are checked
        // for the same exact quoting.
        const QString listFile = dir + QStringLiteral("/list%1.tsv");
        writeBytes(listFile, (word + "\t一\nb\t二\n").toUtf8());
        QProcess p;
        // --min 3 refuses the two words, while the plain --check that follows accepts them.
        p.start(mkdict, {QStringLiteral("--check"), QStringLiteral("--min"), QStringLiteral("3"), listFile});
        QVERIFY(p.waitForFinished());
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
                 listFile + QStringLiteral("：只有 2 个单词，至少需要 3 个。\n"));
        p.start(mkdict, {QStringLiteral("--check"), listFile});
        QVERIFY(p.waitForFinished());
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), listFile + QStringLiteral("：2 个单词，没有问题。\n"));
        const QString made = dir + QStringLiteral("/made%2.mdb");
        p.start(mkdict, {listFile, made});
        QVERIFY(p.waitForFinished());
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), made + QStringLiteral("：2 个单词。\n"));
    }

    // The store compares words only up to a NUL: the list, a new bank and
    // the editor refuse such text with one message, before anything is written.
    void textWithNulIsRefusedBeforeAnythingIsWritten()
    {
        const QString nul = QStringLiteral("单词或翻译中有空字符（NUL，U+0000），词库不能保存这样的文字");
        const QString listFile = path(QStringLiteral("words.tsv"));
        static const char text[] = "apple\t苹果\na\0b\t一\na\0c\t二\npear\t梨\0\n";
        writeBytes(listFile, QByteArray(text, sizeof text - 1));
        const WordList list = parseWordList(fileBytes(listFile));
        QCOMPARE(list.errors, (QStringList{QStringLiteral("第 2 行：") + nul, QStringLiteral("第 3 行：") + nul,
                                           QStringLiteral("第 4 行：") + nul}));
        QProcess p;
        const QString made = path(QStringLiteral("made.mdb"));
        p.start(qEnvironmentVariable("LANXI_BINARY_DIR") + QStringLiteral("/tools/mkdict"), {listFile, made});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts).first(),
                 listFile + QStringLiteral("：第 2 行：") + nul);
        QVERIFY(!QFile::exists(made));

        // createStore refuses a NUL in the second word and leaves no file.
        QVERIFY_THROWS_EXCEPTION(StoreError, createStore(made, {{"a", "一"}, {QStringLiteral("b") + QChar(0), "二"}}));
        QVERIFY(!QFile::exists(made));

        createStore(path(), wordbank::numbered(3));
        WordTable table(path());
        const QString word = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        for (const auto &[name, china] : {std::pair{word, QStringLiteral("一")}, std::pair{QStringLiteral("x"), word}}) {
            try {
                table.addWord(name, china);
                QFAIL("added");
            } catch (const StoreError &e) {
                // A NUL in the word or in the translation gives the NUL message, not a duplicate
                // error, and the message itself holds no NUL character.
                QVERIFY(!dynamic_cast<const DuplicateWord *>(&e));
                QVERIFY2(e.text().endsWith(QStringLiteral("：") + nul + QStringLiteral("。")), qPrintable(e.text()));
                QVERIFY(!e.text().contains(QChar(0)));
            }
        }
        // Editing a translation cell to text with a NUL is refused as well; the three stored rows
        // are unchanged.
        QVERIFY_THROWS_EXCEPTION(StoreError, table.setText(table.model()->index(0, 1), word));
        QCOMPARE(wordbank::stored(path()), wordbank::numbered(3));
    }

    // A reader who reads the file as it stands keeps the owner from folding
    // the log into the file meanwhile: its rows stay whole, and the owner's
    // words wait in the log until the reader has gone.
    void aReaderKeepsItsRowsWhileTheOwnerAdds()
    {
        if (const QString why = otheruser::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QTemporaryDir base;
        QVERIFY(QFile::setPermissions(base.path(), QFileDevice::Permissions(0x7755)));
        const QString folder = base.filePath(QStringLiteral("shared"));
        const QString bank = folder + QStringLiteral("/ecdict.mdb");
        QVERIFY(QDir().mkdir(folder));
        createStore(bank, wordbank::numbered(3));
        QCOMPARE(::chown(qPrintable(bank), otheruser::owner, otheruser::owner), 0);
        QCOMPARE(::chmod(qPrintable(folder), 01777), 0);

        QProcess reader;
        otheruser::startAs(reader, otheruser::reader);
        // The "view" helper reads the bank, reports "open 3" and then waits for a line on stdin
        // before printing what it read.
        reader.start(otheruser::childProgram(), {QStringLiteral("view"), bank});
        QVERIFY(reader.waitForReadyRead(10000));
        QCOMPARE(reader.readLine(), QByteArray("open 3\n"));
        const QByteArray before = fileBytes(bank);

        // The owner's 300 new rows stay in the log: the main file's bytes are unchanged, and the
        // log is not empty.
        otheruser::Result r = otheruser::runChild(otheruser::owner, {QStringLiteral("add"), bank, QStringLiteral("new"),
                                                                     QStringLiteral("300")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(fileBytes(bank), before);
        QVERIFY(QFileInfo(bank + QStringLiteral("-wal")).size() > 0);

        reader.write("\n");
        QVERIFY(reader.waitForFinished());
        QCOMPARE(reader.exitCode(), 0);
        // The rows the reader printed are the three it had when it started.
        QCOMPARE(reader.readAll(), QByteArray("word1/译1,word2/译2,word3/译3\n"));
        QCOMPARE(otheruser::filesOwnedBy(folder, otheruser::reader), QStringList());

        // Now the reader reads through the log, and the owner goes on.
        r = otheruser::runChild(otheruser::reader, {QStringLiteral("open"), bank});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Reading through the log now shows the 300 added rows on top of the first 3, and one more
        // add by the owner makes 304.
        QCOMPARE(r.out, QStringLiteral("303\nword1\n"));
        r = otheruser::runChild(otheruser::owner, {QStringLiteral("addone"), bank, QStringLiteral("last")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(wordbank::stored(bank).size(), 304);
        QCOMPARE(otheruser::filesOwnedBy(folder, otheruser::reader), QStringList());
    }

    void theRelativeNameIsLookedForInTheCurrentFolder()
    {
        createStore(path(), wordbank::numbered(3));
        const QString old = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        // readQuizRows without a path looks for the default name in the current folder; that
        // folder is restored before the compare.
        const QuizRows rows = readQuizRows(firstRow);
        QDir::setCurrent(old);
        QCOMPARE(rows.word, QStringLiteral("word1"));
    }

    void aPathOfOddCharactersIsOnlyAPath()
    {
        // Spaces, #, ?, = and &mode=memory would change the meaning of the name if it were read as
        // an SQLite URI; here the bank must read as an ordinary path.
        const QString folder = m_dir.filePath(QStringLiteral("词 库#1?x=%20&mode=memory"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/ecdict.mdb");
        createStore(file, wordbank::numbered(3));
        QCOMPARE(readQuizRows(firstRow, file).count, 3);
        // Nothing was created in the test folder itself, for example a file under a name cut at ?.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList());
    }

    void readsTheQuestionRowAndTheTwoAfterIt_data()
    {
        QTest::addColumn<QString>("gone"); // rows deleted before the read
        QTest::addColumn<qint64>("m");
        QTest::addColumn<QStringList>("expected"); // word, right, next, after next
        // From word1..word7: position m gives that row's word and translation, then the
        // translations of the next two remaining rows; m = 4 of 7 is the last position with two
        // rows after it.
        QTest::newRow("first row") << "" << qint64(0) << QStringList{"word1", "译1", "译2", "译3"};
        QTest::newRow("last question") << "" << qint64(4) << QStringList{"word5", "译5", "译6", "译7"};
        QTest::newRow("after the first row went") << "word1" << qint64(0) << QStringList{"word2", "译2", "译3", "译4"};
        // With word3 deleted, position 1 is word2, and the next two remaining rows are word4 and
        // word5.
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
        // The picker is handed the number of remaining rows: 7, or 6 after a deletion.
        QCOMPARE(offered, count);
        QCOMPARE(rows.count, count);
        QCOMPARE((QStringList{rows.word, rows.right, rows.next, rows.afterNext}), expected);
    }

    void aPositionOutsideTheRowsIsRefused()
    {
        createStore(path(), wordbank::numbered(5));
        // With 5 rows the valid positions are 0 to 2, since two rows must follow; -1 and 3 lie
        // just outside.
        for (qint64 m : {qint64(-1), qint64(3)})
            QVERIFY_THROWS_EXCEPTION(StoreError, readQuizRows([m](qint64) { return m; }, path()));
    }

    void fewerThanThreeWordsIsAClearError()
    {
        for (int n : {0, 2}) {
            const QString file = path(QStringLiteral("bank%1.mdb").arg(n));
            createStore(file, wordbank::numbered(n));
            // picked stays false: the count is checked before the picker is ever asked.
            bool picked = false;
            try {
                readQuizRows([&](qint64) { picked = true; return qint64(0); }, file);
                QFAIL("read");
            } catch (const StoreError &e) {
                QVERIFY2(e.text().startsWith(QStringLiteral("词库中的单词太少")), qPrintable(e.text()));
                // The message states the count found and the minimum of three.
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
        // A fresh read after that starts at word2, so the writes were committed, not lost.
        QCOMPARE(readQuizRows(firstRow, path()).word, QStringLiteral("word2")); // the writes stood
    }

    void aNullIsReadAsAnError()
    {
        wordbank::exec(path(), "CREATE TABLE d_dict (d_name TEXT, d_china TEXT)");
        wordbank::exec(path(), "INSERT INTO d_dict VALUES ('a', 'A'), ('b', NULL), ('c', 'C')");
        try {
            // With m = 0 the next row's translation is read, which is row 2's NULL.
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
        // An empty translation is stored as text, not as NULL.
        QCOMPARE(wordbank::value(path(), "SELECT typeof(d_china) FROM d_dict WHERE d_name = 'two\nlines'"),
                 QVariant("text"));
        const QByteArray before = fileBytes(path());
        // createStore on a file that already exists throws and leaves its bytes unchanged.
        QVERIFY_THROWS_EXCEPTION(StoreError, createStore(path(), wordbank::numbered(3)));
        QCOMPARE(fileBytes(path()), before);

        // A word twice, letter case aside: refused as such, and no file left.
        const QString other = path(QStringLiteral("other.mdb"));
        try {
            createStore(other, {{"Apple", "苹果"}, {"pear", "梨"}, {"APPLE", "苹果"}});
            QFAIL("made");
        } catch (const DuplicateWord &e) {
            // The error names the later spelling and its place as the third word.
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
        // Éclair and éclair are both kept, since only A to Z are folded when comparing.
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
        // Skipped only when the source tree has no word list; if the list exists, the built bank
        // must exist too.
        if (!QFile::exists(list))
            QSKIP("no data/words.tsv");
        QVERIFY(QFile::exists(bank));
        const QList<Word> words = parseWordList(fileBytes(list)).words;
        QVERIFY(words.size() >= 300);
        // The bank holds exactly the parsed words, in list order.
        QCOMPARE(wordbank::stored(bank), words);
    }
};

// QTEST_GUILESS_MAIN uses a QCoreApplication; these tests need no widgets.
QTEST_GUILESS_MAIN(WordStoreTest)
#include "tst_wordstore.moc"
