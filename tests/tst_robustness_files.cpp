// A word bank that cannot serve: read-only, read-only with a hot journal, random bytes, an old Access (Jet)
// file, a folder, no file at all. The quiz and the editor each say clearly
// what is wrong, write nothing, and the program goes on.
#include "support/fakes.h"
#include "support/wordbank.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QMap>
#include <QRandomGenerator>
#include <QTest>

namespace {

const QString wordExists = QStringLiteral("添加的单词已存在!请输入下一个单词!");

QString bankPath(TestProgram &t)
{
    return t.dir() + QStringLiteral("/ecdict.mdb");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Makes the bad word bank of one kind in the program's folder.
void makeBank(TestProgram &t, const QString &kind)
{
    const QString path = bankPath(t);
    if (kind == QLatin1String("read-only")) {
        wordstore::createStore(path, wordbank::numbered(10));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (kind == QLatin1String("random bytes")) {
        QByteArray bytes(8192, Qt::Uninitialized);
        QRandomGenerator::global()->generate(bytes.begin(), bytes.end());
        writeFile(path, bytes);
    } else if (kind == QLatin1String("Jet")) {
        QByteArray bytes("\x00\x01\x00\x00Standard Jet DB\x00", 20);
        bytes.append(4096 - bytes.size(), '\x5a');
        writeFile(path, bytes);
    } else if (kind == QLatin1String("torn")) {
        // Rollback mode; a writer died with changed pages already in the
        // file: only a rollback, which needs a write, shows the true rows.
        wordstore::createStore(path, wordbank::numbered(3000));
        wordbank::exec(path, "PRAGMA journal_mode=DELETE");
        QProcess child;
        child.start(qEnvironmentVariable("LANXI_BINARY_DIR") + QStringLiteral("/tests/robustness_child"),
                    {QStringLiteral("torn"), path});
        QVERIFY(child.waitForFinished());
        QVERIFY(QFile::exists(path + QStringLiteral("-journal")));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
        writeFile(path + QStringLiteral("/inside.txt"), "not a word bank");
    }
}

// Every file under the folder with its bytes: what "nothing written" compares.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files.insert(path, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<dir>"));
    }
    return files;
}

} // namespace

class RobustnessFilesTest : public QObject {
    Q_OBJECT

private slots:
    void unusableWordBank_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause"); // in the error text, beside the file's path
        QTest::newRow("read-only") << "read-only" << QStringLiteral("只读");
        QTest::newRow("read-only, with a hot journal") << "torn" << QStringLiteral("需要恢复（上次写入没有完成），但它是只读的");
        QTest::newRow("random bytes") << "random bytes" << QStringLiteral("不是 SQLite 数据库");
        QTest::newRow("old Access file") << "Jet" << QStringLiteral("Access");
        QTest::newRow("folder") << "folder" << QStringLiteral("文件夹");
        QTest::newRow("missing") << "missing" << QStringLiteral("不存在");
    }

    void unusableWordBank()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        const bool readOnly = kind == QLatin1String("read-only");
        TestProgram t;
        makeBank(t, kind);
        const QMap<QString, QByteArray> before = snapshot(t.dir());
        t.program->start();

        // The quiz: a read-only bank serves it, the others give their error,
        // twice in a row, and the screen stays usable.
        Form4 &quiz = t.program->form4();
        click(t.program->main().Image4[0]);
        QVERIFY(quiz.isLoaded());
        for (int turn = 0; turn < 2; ++turn) {
            click(quiz.Command1);
            if (readOnly) {
                QVERIFY(t.messages.errors.isEmpty());
                QVERIFY(quiz.Text1->text().startsWith(QLatin1String("word")));
            } else {
                QCOMPARE(t.messages.errors.size(), turn + 1);
                const QString error = t.messages.errors.last();
                QVERIFY2(error.contains(bankPath(t)) && error.contains(cause), qPrintable(error));
                QCOMPARE(quiz.Text1->text(), QString()); // no row, stale or torn
            }
            QVERIFY(quiz.Command1->isEnabled());
        }
        click(quiz.Command2);
        TestProgram::settle();
        QVERIFY(!quiz.isLoaded());
        const int quizErrors = t.messages.errors.size();

        // The editor: it opens (with an empty grid and its error) and an add
        // says why it failed, never that the word exists, keeping the boxes.
        Form1 &editor = t.program->form1();
        click(t.program->main().Image3);
        QVERIFY(editor.isLoaded());
        QCOMPARE(t.messages.errors.size(), quizErrors + (readOnly ? 0 : 1));
        if (!readOnly) {
            QVERIFY2(t.messages.errors.last().contains(cause), qPrintable(t.messages.errors.last()));
            QVERIFY(!editor.DataGrid1->model() || editor.DataGrid1->model()->rowCount() == 0);
        }
        editor.Text1->setText(QStringLiteral("melon"));
        editor.Text2->setText(QStringLiteral("甜瓜"));
        click(editor.Command2);
        QCOMPARE(t.messages.messages.size(), 1);
        const QString refusal = t.messages.messages.first();
        QVERIFY2(refusal != wordExists && refusal.contains(QStringLiteral("melon")), qPrintable(refusal));
        if (readOnly)
            QVERIFY2(refusal.contains(cause), qPrintable(refusal));
        QCOMPARE(editor.Text1->text(), QStringLiteral("melon"));
        QCOMPARE(editor.Text2->text(), QStringLiteral("甜瓜"));
        click(editor.Command1);
        TestProgram::settle();

        // Nothing written: the same files with the same bytes, no new file.
        const QMap<QString, QByteArray> after = snapshot(t.dir());
        QCOMPARE(after.keys(), before.keys());
        QCOMPARE(after, before);
        QVERIFY(t.program->main().isLoaded());
        QCOMPARE(t.endCount, 0);
        if (readOnly || kind == QLatin1String("torn"))
            QFile::setPermissions(bankPath(t), QFile::ReadOwner | QFile::WriteOwner);
    }
};

QTEST_MAIN(RobustnessFilesTest)
#include "tst_robustness_files.moc"
