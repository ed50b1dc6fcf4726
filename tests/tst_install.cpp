// Installing: the files an install puts in place, the launcher that gives
// each user a word bank of their own, ./dev run's word bank, and the Debian package.
#include "support/otheruser.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// The build folder and the source folder come from the environment the test is started with, and
// every path into the build tree or the sources is built from these two values.
QString binaryDir() { return qEnvironmentVariable("LANXI_BINARY_DIR"); }
QString sourceDir() { return qEnvironmentVariable("LANXI_SOURCE_DIR"); }

// The outcome of one child process: exitCode stays -1 when the process timed out or did not end
// normally, so a hang or a crash never equals the 0 or 1 the tests expect.
struct Run {
    int exitCode = -1;
    QString output;
};

// Runs a program to its end, waiting up to 120000 ms, and returns its exit code and merged output;
// cmake, cpack, dpkg-deb, ./dev and the launcher are all run through it.
Run run(const QString &program, const QStringList &args,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    // Merging puts stderr into the same buffer as stdout, so the QVERIFY2 messages and the check
    // that a notice also reached the terminal see both streams.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Run r;
    // On timeout the child is killed and reaped so it cannot outlive the test; exitCode keeps -1
    // and the output starts with a note saying why.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.output = QStringLiteral("did not finish: ") + p.readAll();
        return r;
    }
    // After a crash exitStatus is not NormalExit, and the result is mapped to -1 instead of
    // whatever exitCode() reports.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

// Compares copies byte for byte through their SHA-256; a file that cannot be opened gives an empty
// array.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Lists d_name in rowid order; SQLite gives a new row the next rowid, so a word inserted after the
// defaults comes last, as the comparisons below expect. A bank that cannot be opened gives an
// empty list.
QStringList words(const QString &bank)
{
    QStringList result;
    {
        // The connection lives in an inner scope so db and the query are destroyed before
        // removeDatabase, which Qt expects; words, addWord and makeBank all use the connection
        // name "install", so none of them may be called while another is running.
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("install"));
        db.setDatabaseName(bank);
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT d_name FROM d_dict ORDER BY rowid"), db);
            while (q.next())
                result << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("install"));
    return result;
}

// Inserts one word with a fixed Chinese meaning; returns false when the file cannot be opened or
// the insert fails, for instance on a word already present, since d_name is UNIQUE in the schema
// makeBank writes.
bool addWord(const QString &bank, const QString &word)
{
    bool ok = false;
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("install"));
        db.setDatabaseName(bank);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO d_dict (d_name, d_china) VALUES (?, ?)"));
            q.addBindValue(word);
            q.addBindValue(QStringLiteral("测试"));
            ok = q.exec();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("install"));
    return ok;
}

// Writes a small bank holding apple, book and cat, making parent folders first. Tests use it when
// the build produced no default bank, and the ./dev test uses it as its built bank; the && chain
// stops at the first failing step.
bool makeBank(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    bool ok = false;
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("install"));
        db.setDatabaseName(path);
        // UNIQUE with COLLATE NOCASE rejects a second spelling that differs only in case, e.g.
        // "Apple" next to "apple".
        ok = db.open()
             && QSqlQuery(db).exec(QStringLiteral(
                 "CREATE TABLE d_dict (d_name TEXT NOT NULL UNIQUE COLLATE NOCASE, d_china TEXT NOT NULL)"))
             && QSqlQuery(db).exec(
                 QStringLiteral("INSERT INTO d_dict VALUES ('apple', '苹果'), ('book', '书'), ('cat', '猫')"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("install"));
    return ok;
}

// The [Desktop Entry] group of a .desktop file, key by key.
QMap<QString, QString> desktopEntry(const QString &path)
{
    // Lines before any group header are skipped because inGroup starts false, and any later header
    // ends the group. Only the first '=' splits a line, so a value may itself contain '='; a
    // repeated key keeps its last value.
    QMap<QString, QString> keys;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    for (const QString &line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (line.startsWith('['))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains('='))
            keys.insert(line.section('=', 0, 0).trimmed(), line.section('=', 1).trimmed());
    }
    return keys;
}

} // namespace

// cmake --install runs once in initTestCase into a prefix under m_tmp, and every slot then reads
// or runs files from that prefix. When the build made no ecdict.mdb, slots that need a default
// bank write one with makeBank at defaultBank(), checking first whether an earlier slot already
// did.
class InstallTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_prefix;
    // Whether the build tree holds ecdict.mdb; it decides between comparing with the built bank
    // and using makeBank, and whether the bank is required in the package.
    bool m_bankBuilt = false;

    QString launcher() const { return m_prefix + QStringLiteral("/bin/lanxi-launcher"); }

    // The launcher's environment with stand-ins for the program (it notes the
    // folder it was started in) and for its window (it notes the text).
    QProcessEnvironment launcherEnv(const QString &outputs)
    {
        // Both scripts are written once per outputs folder, checked only through stub. The stub
        // appends its physical working folder to "started" and the notice appends its first
        // argument to "shown", so a test reads those two files to see what the launcher did; a
        // file that never appears means that script never ran.
        const QString stub = outputs + QStringLiteral("/stub");
        const QString notice = outputs + QStringLiteral("/notice");
        if (!QFile::exists(stub)) {
            for (const auto &[file, script] : {std::pair{stub, "#!/bin/sh\npwd -P >> \"$STUB_OUT\"\n"},
                                                std::pair{notice, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$NOTICE_OUT\"\n"}}) {
                QFile f(file);
                f.open(QIODevice::WriteOnly);
                f.write(script);
                f.setPermissions(QFileDevice::Permissions(0x7755));
            }
        }
        // The environment starts from the test's own, so PATH and the rest still reach the
        // launcher.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANXI_PROGRAM"), stub);
        env.insert(QStringLiteral("LANXI_NOTICE"), notice);
        env.insert(QStringLiteral("STUB_OUT"), outputs + QStringLiteral("/started"));
        env.insert(QStringLiteral("NOTICE_OUT"), outputs + QStringLiteral("/shown"));
        return env;
    }
    // An unreadable or missing file reads as an empty string, so "nothing shown" and "no file"
    // look the same to callers.
    static QString contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString defaultBank() const { return m_prefix + QStringLiteral("/share/lanxi/ecdict.mdb"); }

private slots:
    // A failed install ends the whole test case and prints cmake's output. m_bankBuilt is read
    // from the build tree, not from the prefix.
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        m_prefix = m_tmp.filePath(QStringLiteral("prefix"));
        m_bankBuilt = QFile::exists(binaryDir() + QStringLiteral("/ecdict.mdb"));
        const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        QVERIFY(!cmake.isEmpty());
        const Run r = run(cmake, {QStringLiteral("--install"), binaryDir(), QStringLiteral("--prefix"), m_prefix});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
    }

    void installsTheProgramLauncherEntryIconAndWordBank()
    {
        for (const char *exe : {"bin/lanxi", "bin/lanxi-launcher", "lib/lanxi/lanxi-notice"}) {
            const QFileInfo f(m_prefix + '/' + QLatin1String(exe));
            // Each of the three must be a regular file with its executable bit set; the failing
            // path is printed.
            QVERIFY2(f.isFile() && f.isExecutable(), exe);
        }
        const QString icon = m_prefix + QStringLiteral("/share/icons/hicolor/32x32/apps/lanxi.png");
        QCOMPARE(QImage(icon).size(), QSize(32, 32));
        // The installed icon must be the source picture unchanged, not a rescaled or re-encoded
        // copy.
        QCOMPARE(fileHash(icon), fileHash(sourceDir() + QStringLiteral("/resources/pictures/lanxi.png")));

        const auto entry = desktopEntry(m_prefix + QStringLiteral("/share/applications/lanxi.desktop"));
        QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("岚溪英语通"));
        // Exec names the launcher, not bin/lanxi, so a start from the menu goes through the
        // per-user bank copy.
        QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("lanxi-launcher"));
        QCOMPARE(entry.value(QStringLiteral("Icon")), QStringLiteral("lanxi"));

        // The bank check comes last, so a skip here still lets the file and entry checks above
        // count.
        if (!m_bankBuilt)
            QSKIP("the default word bank has not been built");
        QCOMPARE(fileHash(defaultBank()), fileHash(binaryDir() + QStringLiteral("/ecdict.mdb")));
    }

    void theLauncherCopiesTheWordBankOnceAndKeepsTheUsersWords()
    {
        // This writes into the install prefix, so later slots find a bank at defaultBank() even
        // without a build.
        if (!m_bankBuilt)
            QVERIFY(makeBank(defaultBank()));
        // A stand-in for the program that notes the folder it was started in.
        const QString stub = m_tmp.filePath(QStringLiteral("stub"));
        const QString started = m_tmp.filePath(QStringLiteral("started"));
        {
            QFile f(stub);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\npwd -P >> \"$STUB_OUT\"\n");
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME and XDG_DATA_HOME point into m_tmp so the launcher never touches real user folders;
        // the space in "data home" makes the launcher cope with a space in the path.
        env.insert(QStringLiteral("HOME"), m_tmp.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_tmp.filePath(QStringLiteral("data home")));
        env.insert(QStringLiteral("LANXI_PROGRAM"), stub);
        env.insert(QStringLiteral("STUB_OUT"), started);
        const QString folder = m_tmp.filePath(QStringLiteral("data home/lanxi"));
        const QString bank = folder + QStringLiteral("/ecdict.mdb");

        Run r = run(launcher(), {}, env);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QCOMPARE(fileHash(bank), fileHash(defaultBank()));
        const QStringList defaultWords = words(bank);
        QVERIFY(!defaultWords.isEmpty());

        // The user's own word survives the next start.
        QVERIFY(addWord(bank, QStringLiteral("zebra-of-mine")));
        r = run(launcher(), {}, env);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        // Defaults plus the one added word show that the second start neither replaced nor copied
        // the bank again.
        QCOMPARE(words(bank), defaultWords + QStringList{QStringLiteral("zebra-of-mine")});
        // Hidden files are listed too, so a leftover temporary copy would fail this.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"ecdict.mdb"});

        QFile out(started);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // The stub records pwd -P, the physical path, so the folder is compared in canonical form;
        // one line per start shows both starts ran the program in the data folder.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        QCOMPARE(QString::fromUtf8(out.readAll()).split('\n', Qt::SkipEmptyParts),
                 QStringList({canonical, canonical}));

        // Without XDG_DATA_HOME the folder is under ~/.local/share.
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        // Same HOME, so this third start must make a fresh copy under home/.local/share.
        r = run(launcher(), {}, env);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QCOMPARE(fileHash(m_tmp.filePath(QStringLiteral("home/.local/share/lanxi/ecdict.mdb"))),
                 fileHash(defaultBank()));
    }

    void devRunPutsTheWordBankInItsFolderOnceAndKeepsTheUsersWords()
    {
        // ./dev run's set-up, on a folder and a built bank of the test's own.
        const QString built = m_tmp.filePath(QStringLiteral("dev/build/ecdict.mdb"));
        // The space in "run folder" makes ./dev cope with a space in the path.
        const QString folder = m_tmp.filePath(QStringLiteral("dev/run folder"));
        const QString bank = folder + QStringLiteral("/ecdict.mdb");
        QVERIFY(makeBank(built));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANXI_BUILT_BANK"), built);
        env.insert(QStringLiteral("LANXI_RUN_DIR"), folder);
        const QString dev = sourceDir() + QStringLiteral("/dev");

        // LANXI_BUILT_BANK and LANXI_RUN_DIR point ./dev at the test's own bank and folder, so the
        // real build and run folders stay untouched.
        Run r = run(dev, {QStringLiteral("prepare-run")}, env);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QCOMPARE(fileHash(bank), fileHash(built));

        // The user's own word survives the next start.
        QVERIFY(addWord(bank, QStringLiteral("zebra-of-mine")));
        r = run(dev, {QStringLiteral("prepare-run")}, env);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        // makeBank's three words in rowid order, then the added word.
        QCOMPARE(words(bank), QStringList({"apple", "book", "cat", "zebra-of-mine"}));
    }

    // The XDG rule: a data folder that is not an absolute path is ignored;
    // none is taken for an option; HOME need not be set.
    void theLauncherFindsTheDataFolder_data()
    {
        QTest::addColumn<QString>("xdg");      // "-" for unset; "@" starts an absolute path in the test's folder
        QTest::addColumn<QString>("home");     // likewise
        QTest::addColumn<QString>("expected"); // the folder, in the test's folder
        // The first four rows give an XDG_DATA_HOME that is not absolute (relative, starting with
        // '-', option-like, empty), so each must fall back to HOME/.local/share/lanxi.
        QTest::newRow("relative XDG_DATA_HOME") << "rel/data" << "@home" << "home/.local/share/lanxi";
        QTest::newRow("XDG_DATA_HOME starting with -") << "-n" << "@home" << "home/.local/share/lanxi";
        QTest::newRow("XDG_DATA_HOME like an option") << "--help" << "@home" << "home/.local/share/lanxi";
        QTest::newRow("empty XDG_DATA_HOME") << "" << "@home" << "home/.local/share/lanxi";
        // With HOME unset or empty, an absolute XDG_DATA_HOME alone must decide; "@-xdg" becomes
        // an absolute path whose last part starts with '-', giving "-xdg/lanxi".
        QTest::newRow("HOME unset") << "@xdg" << "-" << "xdg/lanxi";
        QTest::newRow("HOME empty") << "@-xdg" << "" << "-xdg/lanxi";
    }
    void theLauncherFindsTheDataFolder()
    {
        QFETCH(QString, xdg);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        if (!m_bankBuilt && !QFile::exists(defaultBank()))
            QVERIFY(makeBank(defaultBank()));
        // A fresh folder per row, so "started", "shown" and the data folders hold only this row's
        // results.
        QTemporaryDir dir;
        QProcessEnvironment env = launcherEnv(dir.path());
        for (const auto &[name, value] : {std::pair{QStringLiteral("XDG_DATA_HOME"), xdg},
                                          std::pair{QStringLiteral("HOME"), home}}) {
            // Only the exact value "-" unsets, and only a leading '@' marks a path; e.g. "@home"
            // becomes dir/home while "-n" and "" are passed as written.
            if (value == QLatin1String("-"))
                env.remove(name);
            else
                env.insert(name, value.startsWith('@') ? dir.filePath(value.mid(1)) : value);
        }
        const QString cwd = dir.filePath(QStringLiteral("cwd"));
        // The launcher starts in this empty folder, and it must stay empty, so a relative value
        // such as "rel/data" or "-n" created nothing there.
        QVERIFY(QDir().mkdir(cwd));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(cwd);
        p.start(launcher(), {});
        QVERIFY(p.waitForFinished(60000));
        // The channels are not merged here, so only stderr is shown on failure.
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const QString folder = dir.filePath(expected);
        QCOMPARE(fileHash(folder + QStringLiteral("/ecdict.mdb")), fileHash(defaultBank()));
        QCOMPARE(contents(dir.filePath(QStringLiteral("started"))).trimmed(), QFileInfo(folder).canonicalFilePath());
        QCOMPARE(QDir(cwd).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // A successful start must show no notice.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("shown"))));
    }

    void withoutAnyHomeTheLauncherSaysSoInAWindow()
    {
        // An empty reason means another user is available to run the launcher as; otherwise the
        // slot is skipped with that reason.
        if (const QString why = otheruser::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        // A user with no entry in the user database and no HOME.
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
        QVERIFY(QFile::setPermissions(m_tmp.path(), QFileDevice::Permissions(0x7755)));
        QProcessEnvironment env = launcherEnv(dir.path());
        env.remove(QStringLiteral("HOME"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        otheruser::startAs(p, otheruser::owner);
        p.start(launcher(), {});
        QVERIFY(p.waitForFinished(60000));
        // The launcher must fail with code 1, show the notice naming HOME, repeat the same text on
        // stderr and not start the program.
        QCOMPARE(p.exitCode(), 1);
        const QString shown = contents(dir.filePath(QStringLiteral("shown")));
        QVERIFY2(shown.contains(QStringLiteral("找不到你的主文件夹")) && shown.contains(QStringLiteral("HOME")),
                 qPrintable(shown));
        // Trimmed because the notice script ends the line with a newline that stderr need not
        // carry.
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(shown.trimmed()));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("started"))));
        QCOMPARE(::chmod(qPrintable(m_tmp.path()), 0700), 0);
    }

    // A disk that fills during the first copy: no half copy stays, the
    // cause is shown in a window, and the program is not started on nothing.
    void aFailedFirstStartLeavesNothingAndShowsWhy()
    {
        if (!m_bankBuilt && !QFile::exists(defaultBank()))
            QVERIFY(makeBank(defaultBank()));
        // The bank must be larger than 8192 bytes so its copy cannot finish within the write limit
        // set below.
        QVERIFY(QFileInfo(defaultBank()).size() > 8192);
        QTemporaryDir dir;
        QProcessEnvironment env = launcherEnv(dir.path());
        const QString dataHome = dir.filePath(QStringLiteral("data"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        const QString folder = dataHome + QStringLiteral("/lanxi");
        // A second failing start shows that whatever the first one left behind neither blocks nor
        // changes the outcome, and each attempt must add exactly one line to "shown".
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Writes past 4 KiB fail as on a full disk.
            Run r = run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -f 8 && exec \"$0\""), launcher()}, env);
            QCOMPARE(r.exitCode, 1);
            // The folder may have been created, but it must hold nothing, hidden partial files
            // included.
            QVERIFY(!QDir(folder).exists() || QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
            const QStringList shown = contents(dir.filePath(QStringLiteral("shown"))).split('\n', Qt::SkipEmptyParts);
            QCOMPARE(shown.size(), attempt + 1);
            // The message must name the data folder, filled in with arg.
            QVERIFY2(shown.last().contains(QStringLiteral("无法把默认词库复制到“%1”").arg(folder)), qPrintable(shown.last()));
            QVERIFY2(r.output.contains(shown.last()), qPrintable(r.output));
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("started"))));
        }
        // With room again, the start goes through.
        const Run r = run(launcher(), {}, env);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QCOMPARE(fileHash(folder + QStringLiteral("/ecdict.mdb")), fileHash(defaultBank()));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"ecdict.mdb"});
    }

    // Two launchers start at once against the same empty data folder; five rounds are run, each in
    // a fresh folder. Both must exit 0, exactly one entry must remain, with the whole default
    // bank, and the stub must have run twice.
    void twoFirstStartsAtOnceEndWithOneWholeBank()
    {
        if (!m_bankBuilt && !QFile::exists(defaultBank()))
            QVERIFY(makeBank(defaultBank()));
        for (int round = 0; round < 5; ++round) {
            QTemporaryDir dir;
            QProcessEnvironment env = launcherEnv(dir.path());
            env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
            QProcess a, b;
            for (QProcess *p : {&a, &b}) {
                p->setProcessEnvironment(env);
                p->setProcessChannelMode(QProcess::MergedChannels);
            }
            a.start(launcher(), {});
            b.start(launcher(), {});
            QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
            QVERIFY2(a.exitCode() == 0 && b.exitCode() == 0, (a.readAll() + b.readAll()).constData());
            const QString folder = dir.filePath(QStringLiteral("data/lanxi"));
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{"ecdict.mdb"});
            QCOMPARE(fileHash(folder + QStringLiteral("/ecdict.mdb")), fileHash(defaultBank()));
            // Two lines mean both launchers went on to start the program.
            QCOMPARE(contents(dir.filePath(QStringLiteral("started"))).split('\n', Qt::SkipEmptyParts).size(), 2);
        }
    }

    void theLauncherStartsTheInstalledProgram()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A data folder of its own under m_tmp gives this start its own copy; slots run in
        // declaration order, so earlier slots have already put a default bank at defaultBank().
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_tmp.filePath(QStringLiteral("real")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(launcher(), {});
        QVERIFY(p.waitForStarted());
        // The program keeps running on its start screen until it is closed.
        const bool ended = p.waitForFinished(3000);
        const QString output = QString::fromUtf8(p.readAll());
        p.kill();
        p.waitForFinished();
        QVERIFY2(!ended, qPrintable(output));
    }

    void thePackageHoldsTheFilesAndNamesItsDependencies()
    {
        const QString cpack = QStandardPaths::findExecutable(QStringLiteral("cpack"));
        const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
        if (cpack.isEmpty() || dpkgDeb.isEmpty())
            QSKIP("cpack or dpkg-deb is not installed");
        const QString out = m_tmp.filePath(QStringLiteral("package"));
        Run r = run(cpack, {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                            binaryDir() + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"), out});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
        // The package folder is new, so exactly one .deb must be there.
        QCOMPARE(debs.size(), 1);
        const QString deb = QDir(out).filePath(debs.first());

        r = run(dpkgDeb, {QStringLiteral("-c"), deb});
        QCOMPARE(r.exitCode, 0);
        QStringList expected = {"./usr/bin/lanxi", "./usr/bin/lanxi-launcher", "./usr/lib/lanxi/lanxi-notice",
                                "./usr/share/applications/lanxi.desktop",
                                "./usr/share/icons/hicolor/32x32/apps/lanxi.png"};
        if (m_bankBuilt)
            expected << QStringLiteral("./usr/share/lanxi/ecdict.mdb");
        // Requiring whitespace before and a newline after keeps e.g. "./usr/bin/lanxi" from
        // matching inside "./usr/bin/lanxi-launcher".
        for (const QString &file : expected)
            QVERIFY2(r.output.contains(QRegularExpression(QStringLiteral("\\s%1\\n").arg(QRegularExpression::escape(file)))),
                     qPrintable(file));

        r = run(dpkgDeb, {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
        QCOMPARE(r.exitCode, 0);
        // The Depends field is split on ", " and sorted so order does not matter; an entry
        // carrying a version constraint would not equal its bare package name.
        QStringList depends = r.output.trimmed().split(QStringLiteral(", "));
        depends.sort();
        QCOMPARE(depends, QStringList({"espeak-ng-data", "fonts-noto-cjk", "libespeak-ng1",
                                       "libqt6gui6", "libqt6sql6-sqlite", "libqt6widgets6",
                                       "qt6-translations-l10n", "xdg-utils"}));
        // Skipped only after all other package checks have passed, to report that the package
        // lacks the bank.
        if (!m_bankBuilt)
            QSKIP("the default word bank has not been built, so the package lacks it");
    }
};

// The test runs with a non-GUI application object; QImage is only used to read the icon file.
QTEST_GUILESS_MAIN(InstallTest)
#include "tst_install.moc"
