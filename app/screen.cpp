#include "app/screen.h"

Screen::Screen(Runtime &runtime, const QString &name)
    : m_runtime(runtime), m_name(name)
{
    runtime.add(*this);
}

Screen::~Screen()
{
    delete m_window.data();
}

void Screen::load()
{
    m_window = build();
    m_window->setObjectName(m_name);
    try {
        onLoad();
    } catch (...) {
        // A screen whose load step fails does not open.
        unload();
        throw;
    }
}

void Screen::unload()
{
    if (!m_window)
        return;
    QWidget *w = m_window;
    m_window = nullptr;
    w->hide();
    // The handler that asked may belong to this very window: delete it once
    // control is back in the event loop.
    w->deleteLater();
}
