// Start-up: process start to the first paint of the start screen, against a
// bare window with one label, both on the offscreen platform, alternating.
#include "bench_common.h"

#include <QCoreApplication>
#include <QProcess>
#include <ctime>

namespace bench {
namespace {

struct Run {
    double ms = 0;
    long rssKb = 0;
};

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

Run startOnce(const QString &mode)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(env);
    const qint64 t0 = monotonicNs();
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lanxistartprobe"), {mode});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        throw std::runtime_error("the start-up probe failed (" + mode.toStdString()
                                 + "): " + probe.readAllStandardError().toStdString());
    const QList<QByteArray> figures = probe.readAllStandardOutput().trimmed().split(' ');
    return {(figures.value(0).toLongLong() - t0) / 1e6, figures.value(1).toLong()};
}

} // namespace

void startup()
{
    heading(QStringLiteral("Start-up to first paint (offscreen platform, process start included)"));
    startOnce(QStringLiteral("bare")); // warms the file cache for both
    startOnce(QStringLiteral("program"));
    Sample bare, program;
    long bareRss = 0, programRss = 0;
    const int runs = 21;
    for (int i = 0; i < runs; ++i) {
        const Run b = startOnce(QStringLiteral("bare"));
        const Run p = startOnce(QStringLiteral("program"));
        bare.add(b.ms);
        program.add(p.ms);
        bareRss = b.rssKb;
        programRss = p.rssKb;
    }
    line(QStringLiteral("  bare window, one label : median %1 ms (min %2, max %3), %4 MB resident")
             .arg(bare.median(), 0, 'f', 1).arg(bare.min(), 0, 'f', 1).arg(bare.max(), 0, 'f', 1)
             .arg(bareRss / 1024.0, 0, 'f', 1));
    line(QStringLiteral("  start screen           : median %1 ms (min %2, max %3), %4 MB resident")
             .arg(program.median(), 0, 'f', 1).arg(program.min(), 0, 'f', 1)
             .arg(program.max(), 0, 'f', 1).arg(programRss / 1024.0, 0, 'f', 1));
    line(QStringLiteral("  %1 runs each").arg(runs));
    target(QStringLiteral("start screen / bare window"), program.median() / bare.median(), QStringLiteral("x"), 1.5);
    target(QStringLiteral("resident memory after first paint"), programRss / 1024.0, QStringLiteral("MB"), 60);
}

} // namespace bench
