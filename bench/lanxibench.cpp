// The benchmarks: `lanxibench [startup] [quiz] [add] [editor] [paste]`, all of them
// when none is named. They print their figures and the targets; they never fail
// on a missed target.
#include "bench_common.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <stdexcept>

namespace bench { void pasteLongText(const QString &dir); } // bench_paste.cpp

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
    const QStringList all = {QStringLiteral("startup"), QStringLiteral("quiz"), QStringLiteral("add"),
                             QStringLiteral("editor"), QStringLiteral("paste")};
    if (sections.isEmpty())
        sections = all;
    for (const QString &s : sections) {
        if (!all.contains(s)) {
            std::fprintf(stderr, "usage: lanxibench [%s]...\n", qPrintable(all.join(QStringLiteral("] ["))));
            return 2;
        }
    }

    std::printf("lanxibench: %d cores (nproc), Qt %s, Release build: %s\n", QThread::idealThreadCount(),
                qVersion(),
#ifdef NDEBUG
                "yes"
#else
                "no"
#endif
    );

    QTemporaryDir dir;
    try {
        if (sections.contains(QStringLiteral("startup")))
            bench::startup();
        if (sections.contains(QStringLiteral("quiz")))
            bench::quizTurn(dir.path());
        if (sections.contains(QStringLiteral("add")))
            bench::addWord(dir.path());
        if (sections.contains(QStringLiteral("editor")))
            bench::openEditor(dir.path());
        if (sections.contains(QStringLiteral("paste")))
            bench::pasteLongText(dir.path());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "lanxibench: %s\n", e.what());
        return 1;
    }
    return 0;
}
