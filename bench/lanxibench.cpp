// The benchmarks: `lanxibench [startup] [quiz] [add] [editor] [memory] [paste]`,
// all of them when none is named. They print their figures and the targets; they never fail
// on a missed target.
#include "bench_common.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <stdexcept>

namespace bench { void pasteLongText(const QString &dir); } // bench_paste.cpp

namespace {

QString sqliteVersion()
{
    QString version;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("version"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT sqlite_version()")) && q.next())
                version = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("version"));
    return version;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt's notes (no raise() on the offscreen platform...) would bury the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList sections = app.arguments().mid(1);
    if (sections.value(0) == QLatin1String("memprobe") && sections.size() == 2) {
        try {
            return bench::memoryProbe(sections[1]);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "memprobe: %s\n", e.what());
            return 1;
        }
    }
    const QStringList all = {QStringLiteral("startup"), QStringLiteral("quiz"), QStringLiteral("add"),
                             QStringLiteral("editor"), QStringLiteral("memory"), QStringLiteral("paste")};
    if (sections.isEmpty())
        sections = all;
    for (const QString &s : sections) {
        if (!all.contains(s)) {
            std::fprintf(stderr, "usage: lanxibench [%s]...\n", qPrintable(all.join(QStringLiteral("] ["))));
            return 2;
        }
    }

    std::printf("lanxibench: %d cores (nproc), Qt %s, SQLite %s, build type %s\n", QThread::idealThreadCount(),
                qVersion(), qPrintable(sqliteVersion()), LANXI_BUILD_TYPE);

    // LANXIBENCH_BANKS names a folder that keeps the word banks from one run
    // to the next (making a million-row bank takes about half a minute).
    QTemporaryDir temporary;
    const QString banks = qEnvironmentVariable("LANXIBENCH_BANKS");
    if (!banks.isEmpty())
        QDir().mkpath(banks);
    struct {
        QString folder;
        QString path() const { return folder; }
    } dir{banks.isEmpty() ? temporary.path() : QDir(banks).absolutePath()};
    try {
        if (sections.contains(QStringLiteral("startup")))
            bench::startup();
        if (sections.contains(QStringLiteral("quiz")))
            bench::quizTurn(dir.path());
        if (sections.contains(QStringLiteral("add")))
            bench::addWord(dir.path());
        if (sections.contains(QStringLiteral("editor")))
            bench::openEditor(dir.path());
        if (sections.contains(QStringLiteral("memory")))
            bench::memory(dir.path());
        if (sections.contains(QStringLiteral("paste")))
            bench::pasteLongText(dir.path());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "lanxibench: %s\n", e.what());
        return 1;
    }
    return 0;
}
