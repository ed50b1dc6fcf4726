// One start-up for the start-up benchmark: either the program's own run, as
// its main() starts it, or a bare window with one label. At the end of the first paint it prints the
// monotonic clock (ns) and its resident memory (kB), then quits; the bench
// subtracts the time at which it started this process.
#include "app/program.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

long residentKb()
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
                std::printf("%lld %ld\n", now.tv_sec * 1000000000LL + now.tv_nsec, residentKb());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    QApplication app(argc, argv);
    FirstPaint probe;
    app.installEventFilter(&probe);

    if (bare) {
        QWidget window;
        QLabel label(QStringLiteral("Hello"), &window);
        window.show();
        return app.exec();
    }

    return runProgram();
}
