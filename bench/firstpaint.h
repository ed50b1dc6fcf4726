#pragma once

// Shared by the two start-up probes (the program's and the plain window): at
// the end of the first paint, print the monotonic clock (ns), the resident
// memory (kB), the number of shared libraries mapped and the processor time
// used so far (µs, all threads), then quit. Qt Core
// alone, so that the plain window links nothing beyond Qt Widgets.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace probe {

inline long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

inline int sharedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0 && line.indexOf(".so", slash) > 0)
            files.insert(line.mid(slash));
    }
    return int(files.size());
}

inline long long processorUs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec
           + usage.ru_stime.tv_usec;
}

// Waits for the first paint event; once control is back in the event loop the
// paint and its flush are done, and the figures are taken.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("%lld %ld %d %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec, residentKb(),
                            sharedLibraries(), processorUs());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace probe
