/*
 * Keeps the registered screens in order, finds them by name, and loads and shows them. It also
 * wraps each handler so that errors reach the message service and the program ends once nothing is
 * loaded.
 */
#include "app/runtime.h"

#include "app/screen.h"

#include <QApplication>
#include <QWidget>

// The default end leaves the event loop with code 0.
Runtime::Runtime(const Services &services)
    : m_services(services), m_endAction([] { QCoreApplication::exit(0); })
{
}

QString Runtime::appTitle()
{
    return QStringLiteral("岚溪英语通");
}

void Runtime::add(Screen &screen)
{
    m_screens.append(&screen);
}

Screen &Runtime::screen(const QString &name) const
{
    for (Screen *s : m_screens) {
        if (s->name() == name)
            return *s;
    }
    // Inside handle(), an unknown name becomes the error box's text.
    throw AppError(QStringLiteral("程序中没有名为 %1 的窗体。").arg(name));
}

Screen &Runtime::startScreen() const
{
    Q_ASSERT(!m_screens.isEmpty());
    return *m_screens.first();
}

bool Runtime::anyLoaded() const
{
    for (Screen *s : m_screens) {
        if (s->isLoaded())
            return true;
    }
    return false;
}

speech::Backend &Runtime::speech() const
{
    if (!m_services.speech)
        throw AppError(QStringLiteral("语音引擎不可用。"));
    return *m_services.speech;
}

void Runtime::show(Screen &screen)
{
    // If load() throws, its screen is unloaded again and nothing here is shown.
    if (!screen.isLoaded())
        screen.load();
    QWidget *w = screen.window();
    w->show();
    w->raise();
    w->activateWindow();
}

void Runtime::unload(Screen &screen)
{
    screen.unload();
}

void Runtime::screenReturn(Screen &screen)
{
    // Release comes first, while the screen's controls still exist.
    screen.release();
    unload(screen);
    show(startScreen());
}

void Runtime::handle(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const AppError &e) {
        messages().error(e.text());
    } catch (const std::exception &e) {
        messages().error(QStringLiteral("程序出错：%1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        // Not a standard exception: there is no text to show, but the program goes on all the same.
        messages().error(QStringLiteral("程序出错：发生了未知的错误。"));
    }
    // Checked even after an error; m_ended makes the end action run at most once.
    if (!m_ended && !anyLoaded()) {
        m_ended = true;
        m_endAction();
    }
}
