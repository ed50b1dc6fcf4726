#include "app/services.h"

#include "app/errors.h"
#include "app/runtime.h"

#include <QMessageBox>
#include <QProcess>
#include <QTime>
#include <chrono>

namespace {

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
    if (!QProcess::startDetached(m_program, {address}))
        throw AppError(QStringLiteral("无法启动浏览器（%1），网页 %2 没有打开。").arg(m_program, address));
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
