// The word bank against other processes: one killed in the middle of its adds,
// two adding at once, and one that holds the bank locked.
#include "support/fakes.h"
#include "support/wordbank.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <csignal>

namespace {

// If LANXI_BINARY_DIR is unset, the path becomes /tests/robustness_child, and init fails with that
// path as its message.
QString childProgram()
{
    return qEnvironmentVariable("LANXI_BINARY_DIR") + QStringLiteral("/tests/robustness_child");
}

// The words a child has reported as added (complete lines only).
QStringList reportedWords(QProcess &child)
{
    QStringList words;
    // Only whole lines are taken, and chopped(1) drops each newline. A line cut off by the kill is
    // never read, so that word is never counted as reported.
    while (child.canReadLine())
        words << QString::fromUtf8(child.readLine()).chopped(1);
    return words;
}

// Collects names only; translations are not compared.
QSet<QString> storedWords(const QString &path)
{
    QSet<QString> words;
    for (const wordstore::Word &w : wordbank::stored(path))
        words.insert(w.name);
    return words;
}

} // namespace

class RobustnessProcessesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every slot, removing and recreating the member's bank with 20 numbered words, so
    // each slot starts from the same 20 rows.
    void init()
    {
        QVERIFY2(QFile::exists(childProgram()), qPrintable(childProgram()));
        QVERIFY(m_dir.isValid());
        m_bank = m_dir.filePath(QStringLiteral("ecdict.mdb"));
        QFile::remove(m_bank);
        wordstore::createStore(m_bank, wordbank::numbered(20));
    }

    void killedWhileAddingLeavesEveryReportedWordAndAnIntactBank()
    {
        // Reported words accumulate over the 10 runs on one bank, so each run also checks that
        // every earlier run's words survived.
        QStringList reported;
        for (int run = 0; run < 10; ++run) {
            QProcess child;
            child.start(childProgram(), {QStringLiteral("add"), m_bank, QStringLiteral("run%1-").arg(run),
                                         QStringLiteral("0")});
            QVERIFY(child.waitForStarted());
            // A moment anywhere in the adds: between two commits or inside one.
            QVERIFY(child.waitForReadyRead(10000));
            QTest::qWait(QRandomGenerator::global()->bounded(5, 300));
            ::kill(child.processId(), SIGKILL);
            QVERIFY(child.waitForFinished());
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            const QStringList words = reportedWords(child);
            QVERIFY(!words.isEmpty());
            reported << words;

            QCOMPARE(wordbank::value(m_bank, QStringLiteral("PRAGMA integrity_check")).toString(),
                     QStringLiteral("ok"));
            const QSet<QString> stored = storedWords(m_bank);
            for (const QString &w : reported)
                QVERIFY2(stored.contains(w), qPrintable(QStringLiteral("run %1 lost %2").arg(run).arg(w)));
        }
    }

    void twoProcessesAddingAtOnceLoseNothing()
    {
        QProcess a, b;
        const QStringList common = {QStringLiteral("add"), m_bank};
        a.start(childProgram(), common + QStringList{QStringLiteral("a"), QStringLiteral("500")});
        b.start(childProgram(), common + QStringList{QStringLiteral("b"), QStringLiteral("500")});
        QVERIFY(a.waitForFinished(120000));
        QVERIFY(b.waitForFinished(120000));
        QVERIFY2(a.exitCode() == 0, a.readAllStandardError().constData());
        QVERIFY2(b.exitCode() == 0, b.readAllStandardError().constData());

        const QSet<QString> stored = storedWords(m_bank);
        // 20 rows from init plus 500 from each child gives 1020. Every a and b name must be
        // present, so no add was lost to the other child.
        QCOMPARE(stored.size(), 20 + 1000);
        for (int i = 0; i < 500; ++i) {
            QVERIFY(stored.contains(QStringLiteral("a%1").arg(i)));
            QVERIFY(stored.contains(QStringLiteral("b%1").arg(i)));
        }
    }

    // Uses the TestProgram's own folder and bank, not m_bank.
    void anAddWaitsOutAShortLockAndReportsALongOne()
    {
        TestProgram t;
        const QString bank = t.dir() + QStringLiteral("/ecdict.mdb");
        wordstore::createStore(bank, wordbank::numbered(20));
        t.program->start();
        click(t.program->main().Image3);
        Form1 &f = t.program->form1();
        QVERIFY(t.messages.errors.isEmpty());

        QProcess locker;
        locker.start(childProgram(), {QStringLiteral("lock"), bank});
        // The child prints "locked" once it holds the lock; the add is made only after that line
        // has arrived.
        QVERIFY(locker.waitForReadyRead(10000));
        QCOMPARE(locker.readLine(), QByteArray("locked\n"));

        // Held past the store's busy time-out: the add gives up and says why.
        f.Text1->setText(QStringLiteral("locked"));
        f.Text2->setText(QStringLiteral("锁"));
        click(f.Command2);
        QCOMPARE(t.messages.messages.size(), 1);
        const QString said = t.messages.messages.first();
        QVERIFY2(said != QStringLiteral("添加的单词已存在!请输入下一个单词!")
                     && said.contains(QStringLiteral("locked")) && said.contains(QStringLiteral("锁定")),
                 qPrintable(said));
        QCOMPARE(f.Text1->text(), QStringLiteral("locked"));
        QCOMPARE(f.Text2->text(), QStringLiteral("锁"));

        // Once the other process lets go, the same add goes through.
        locker.write("\n");
        // The newline tells the locker to release the lock and exit with code 0.
        QVERIFY(locker.waitForFinished());
        QCOMPARE(locker.exitCode(), 0);
        click(f.Command2);
        // The message count is still 1: a successful add shows no message, clears both boxes and
        // appends the word as the last row.
        QCOMPARE(t.messages.messages.size(), 1);
        QVERIFY(f.Text1->text().isEmpty() && f.Text2->text().isEmpty());
        QCOMPARE(wordbank::stored(bank).last(), (wordstore::Word{"locked", "锁"}));
        QVERIFY(t.messages.errors.isEmpty());
    }

private:
    // Lives as long as the test object, so the same folder serves every slot.
    QTemporaryDir m_dir;
    QString m_bank;
};

QTEST_MAIN(RobustnessProcessesTest)
#include "tst_robustness_processes.moc"
