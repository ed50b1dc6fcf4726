#include "app/services.h"

#include "app/errors.h"
#include "app/runtime.h"

#include <QFile>
#include <QMessageBox>
#include <QTime>
#include <chrono>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// What became of a launcher within the moment it was given.
struct Launch {
    enum Outcome : int { NotStarted, Exited, Signalled, Running } outcome = NotStarted;
    int value = 0; // errno, exit status or signal
};

void retryingWrite(int fd, const void *data, size_t size)
{
    while (write(fd, data, size) < 0 && errno == EINTR) {
    }
}

// Runs program with arg through a middle process: the middle one starts the
// launcher, waits for it up to waitMs and reports; a launcher that outlives
// the wait is left to the system, which reaps it. Only async-signal-safe
// calls after the fork.
Launch launch(const QByteArray &program, const QByteArray &arg, int waitMs)
{
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>(arg.constData()), nullptr};
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return {Launch::NotStarted, errno};
    const pid_t middle = fork();
    if (middle < 0) {
        const int e = errno;
        close(report[0]);
        close(report[1]);
        return {Launch::NotStarted, e};
    }
    if (middle == 0) {
        Launch r;
        int execFailed[2];
        if (pipe2(execFailed, O_CLOEXEC) != 0) {
            r = {Launch::NotStarted, errno};
            retryingWrite(report[1], &r, sizeof r);
            _exit(0);
        }
        const pid_t child = fork();
        const int forkError = errno;
        if (child == 0) {
            // The browser gets the signal handling a program starts with.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            signal(SIGPIPE, SIG_DFL);
            execvp(argv[0], argv);
            const int e = errno;
            retryingWrite(execFailed[1], &e, sizeof e);
            _exit(127);
        }
        close(execFailed[1]);
        int e = 0;
        ssize_t n;
        while ((n = read(execFailed[0], &e, sizeof e)) < 0 && errno == EINTR) {
        }
        if (child < 0) {
            r = {Launch::NotStarted, forkError};
        } else if (n == sizeof e) {
            waitpid(child, nullptr, 0);
            r = {Launch::NotStarted, e};
        } else {
            r = {Launch::Running, 0};
            const timespec tick = {0, 10 * 1000 * 1000};
            for (int waited = 0; waited <= waitMs; waited += 10) {
                int status = 0;
                if (waitpid(child, &status, WNOHANG) == child) {
                    r = WIFEXITED(status) ? Launch{Launch::Exited, WEXITSTATUS(status)}
                                          : Launch{Launch::Signalled, WTERMSIG(status)};
                    break;
                }
                nanosleep(&tick, nullptr);
            }
        }
        retryingWrite(report[1], &r, sizeof r);
        _exit(0);
    }
    close(report[1]);
    Launch r{Launch::NotStarted, EIO};
    Launch got;
    ssize_t n;
    while ((n = read(report[0], &got, sizeof got)) < 0 && errno == EINTR) {
    }
    if (n == sizeof got)
        r = got;
    close(report[0]);
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    return r;
}

int showBox(const QString &text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::NoIcon, Runtime::appTitle(), text, buttons);
    return box.exec();
}

} // namespace

void DialogMessages::message(const QString &text)
{
    showBox(text, QMessageBox::Ok);
}

void DialogMessages::error(const QString &text)
{
    showBox(text, QMessageBox::Ok);
}

bool DialogMessages::question(const QString &text)
{
    // The questions ask before changes that cannot be undone: Enter and Esc
    // must never say yes.
    QMessageBox box(QMessageBox::NoIcon, Runtime::appTitle(), text, QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void XdgBrowser::open(const QString &address)
{
    // The address is the only argument, and no shell sees it.
    const Launch r = launch(QFile::encodeName(m_program), address.toUtf8(), m_waitMs);
    switch (r.outcome) {
    case Launch::Running:
        return;
    case Launch::Exited:
        if (r.value == 0)
            return;
        if (r.value == 3) {
            throw AppError(QStringLiteral("没有找到可以打开网页的浏览器（%1 报告没有可用的方法），网页 %2 没有打开。"
                                          "请安装一个网页浏览器。")
                               .arg(m_program, address));
        }
        throw AppError(QStringLiteral("浏览器没有打开网页 %1：%2 以状态 %3 结束。").arg(address, m_program).arg(r.value));
    case Launch::Signalled:
        throw AppError(QStringLiteral("浏览器没有打开网页 %1：%2 被信号 %3 终止。").arg(address, m_program).arg(r.value));
    case Launch::NotStarted:
        break;
    }
    throw AppError(QStringLiteral("无法启动浏览器（%1：%2），网页 %3 没有打开。")
                       .arg(m_program, QString::fromLocal8Bit(std::strerror(r.value)), address));
}

ClockRandom::ClockRandom() : m_engine(std::random_device{}()) {}

double ClockRandom::next()
{
    // Mix the time of day into the state, as a reseed from the clock, but keep
    // the state so that two draws within one clock tick still differ.
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    m_engine.seed(m_engine() ^ static_cast<std::uint64_t>(now));
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; // 53 bits: always below 1
}
