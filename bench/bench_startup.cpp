// Start-up: process start to the end of the first paint of the start screen,
// against a plain one-label Qt Widgets window, a separate program that links
// Qt Widgets alone. Offscreen and on an X server (Xvfb, started here when it
// is installed); runs interleaved, the same number of each, in rounds.
#include "bench_common.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <ctime>
#include <stdexcept>

namespace bench {
namespace {

// Each round runs each probe 20 times, 60 in all across the three rounds, after one warm-up run of
// each.
const int rounds = 3;
const int runsPerRound = 20;

struct Probe {
    QString name;
    QString program;
};

// Holds the wall time from process start to first paint, the processor time, resident kB, and the
// shared-library count of the latest run.
struct Figures {
    Sample ms;
    Sample cpuMs; // processor time: less moved by other load on the machine
    Sample rssKb;
    int libraries = 0;

    // Appends the samples; libraries is overwritten, so the last figures added win.
    void add(const Figures &other)
    {
        ms.ms.insert(ms.ms.end(), other.ms.ms.begin(), other.ms.ms.end());
        cpuMs.ms.insert(cpuMs.ms.end(), other.cpuMs.ms.begin(), other.cpuMs.ms.end());
        rssKb.ms.insert(rssKb.ms.end(), other.rssKb.ms.begin(), other.rssKb.ms.end());
        libraries = other.libraries;
    }
};

// The probe's first printed figure is read on this same clock, in nanoseconds, since t0 from here
// is subtracted from it.
qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void startOnce(const Probe &probe, const QProcessEnvironment &env, const QString &dir, Figures &into)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // t0 is taken before the start, so process creation counts.
    const qint64 t0 = monotonicNs();
    p.start(probe.program, {});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("the start-up probe failed (" + probe.name.toStdString()
                                 + "): " + p.readAllStandardError().toStdString());
    // Four fields: paint time in ns on CLOCK_MONOTONIC, resident kB, library count, and processor
    // time in microseconds. E.g. t0 = 1000000000 and a first field of 1120500000 give 120.5 ms; a
    // fourth field of 85000 gives 85 ms.
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    if (f.size() != 4)
        throw std::runtime_error("the start-up probe printed no figures (" + probe.name.toStdString() + ")");
    into.ms.add((f[0].toLongLong() - t0) / 1e6);
    into.rssKb.add(f[1].toDouble());
    into.libraries = f[2].toInt();
    into.cpuMs.add(f[3].toLongLong() / 1e3);
}

// Median, min and max of one sample, one decimal each; unlike bench::figure in the shared header,
// this one takes a single sample.
QString figure(const Sample &s)
{
    return QStringLiteral("median %1 ms (min %2, max %3)")
        .arg(s.median(), 0, 'f', 1).arg(s.min(), 0, 'f', 1).arg(s.max(), 0, 'f', 1);
}

void measure(const QString &platform, const QProcessEnvironment &env)
{
    const QString dir = QCoreApplication::applicationDirPath();
    // Both probes are expected beside this executable.
    const Probe plain{QStringLiteral("plain window"), dir + QStringLiteral("/lanxiplainwindow")};
    const Probe program{QStringLiteral("start screen"), dir + QStringLiteral("/lanxistartprobe")};
    // The start screen needs no word bank: it starts in an empty folder.
    QTemporaryDir work;
    // warm collects the warm-up runs and is never reported; the temporary folder is removed when
    // measure returns.
    Figures warm, plainAll, programAll;
    startOnce(plain, env, work.path(), warm); // the file cache, for both
    startOnce(program, env, work.path(), warm);
    for (int r = 1; r <= rounds; ++r) {
        Figures plainRound, programRound;
        for (int i = 0; i < runsPerRound; ++i) {
            // Each goes first every other time.
            const bool plainFirst = i % 2 == 0;
            startOnce(plainFirst ? plain : program, env, work.path(), plainFirst ? plainRound : programRound);
            startOnce(plainFirst ? program : plain, env, work.path(), plainFirst ? programRound : plainRound);
        }
        // The ratio is median over median; e.g. plain at 80.0 ms and the start screen at 96.0 give
        // 1.20x.
        line(QStringLiteral("  %1, round %2: plain window %3; start screen %4; %5x")
                 .arg(platform).arg(r).arg(figure(plainRound.ms), figure(programRound.ms))
                 .arg(programRound.ms.median() / plainRound.ms.median(), 0, 'f', 2));
        plainAll.add(plainRound);
        programAll.add(programRound);
    }
    line(QStringLiteral("  %1, all %2 runs each: plain window (floor) %3; start screen %4")
             .arg(platform).arg(rounds * runsPerRound).arg(figure(plainAll.ms), figure(programAll.ms)));
    line(QStringLiteral("  %1, processor time to the first paint: plain window %2; start screen %3; %4x")
             .arg(platform).arg(figure(plainAll.cpuMs), figure(programAll.cpuMs))
             .arg(programAll.cpuMs.median() / plainAll.cpuMs.median(), 0, 'f', 2));
    line(QStringLiteral("  %1, at the first paint: plain window %2 MB resident, %3 shared libraries;"
                        " start screen %4 MB, %5 shared libraries")
             .arg(platform).arg(plainAll.rssKb.median() / 1024, 0, 'f', 1).arg(plainAll.libraries)
             .arg(programAll.rssKb.median() / 1024, 0, 'f', 1).arg(programAll.libraries));
    // The time target uses the ratio of medians over all runs, 1.25 at most; the memory target
    // uses the largest resident figure, not the median printed above.
    target(QStringLiteral("start screen / plain window, %1").arg(platform),
           programAll.ms.median() / plainAll.ms.median(), QStringLiteral("x"), 1.25);
    target(QStringLiteral("resident at the first paint, %1").arg(platform),
           programAll.rssKb.max() / 1024, QStringLiteral("MB"), 70);
}

// An X server of our own for the run: Xvfb picks a free display and writes
// its number on its standard output when it is ready.
class XServer {
public:
    bool start(const QString &binary)
    {
        // -displayfd 1 has Xvfb write its display number to its standard output once it is ready;
        // -nolisten tcp keeps it to local connections.
        m_process.start(binary, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                 QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                 QStringLiteral("tcp")});
        if (!m_process.waitForStarted(10000))
            return false;
        QByteArray out;
        // Reads until a newline arrives or 10 s pass with no output; an empty result means no
        // display.
        while (!out.contains('\n') && m_process.waitForReadyRead(10000))
            out += m_process.readAllStandardOutput();
        m_display = QString::fromLatin1(out.trimmed());
        return !m_display.isEmpty();
    }
    // E.g. a number of 5 gives ":5".
    QString display() const { return QLatin1Char(':') + m_display; }
    ~XServer()
    {
        // Asks politely first, kills after 5 s, then waits again so the process is reaped.
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
    QString m_display;
};

} // namespace

void startup()
{
    heading(QStringLiteral("Start-up to the end of the first paint, process start included: the start screen"
                           " against a plain one-label Qt Widgets window (floor), %1 rounds of %2 interleaved runs")
                .arg(rounds).arg(runsPerRound));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // DISPLAY is removed so the offscreen runs reach no X server.
    env.remove(QStringLiteral("DISPLAY"));
    measure(QStringLiteral("offscreen"), env);

    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    // Without Xvfb, or if it fails to start, only the offscreen figures are reported.
    if (xvfb.isEmpty()) {
        line(QStringLiteral("  X server: skipped, no Xvfb binary on the PATH"));
        return;
    }
    XServer server;
    if (!server.start(xvfb)) {
        line(QStringLiteral("  X server: skipped, Xvfb did not start"));
        return;
    }
    // The same environment, now on xcb with the new server's display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), server.display());
    measure(QStringLiteral("Xvfb ") + server.display(), env);
}

} // namespace bench
