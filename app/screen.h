#pragma once

#include "app/runtime.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// One of the program's five screens. The object lives for the whole run and
// holds the screen's fields; its window and controls exist only while it is
// loaded, built afresh from the layout at every load.
class Screen : public QObject {
    Q_OBJECT
public:
    Screen(Runtime &runtime, const QString &name);
    ~Screen() override;

    const QString &name() const { return m_name; }
    bool isLoaded() const { return !m_window.isNull(); }
    QWidget *window() const { return m_window; }

protected:
    // Builds the window and its controls in their laid-out state.
    virtual QWidget *build() = 0;
    // The screen's load step, run after build(); most screens have none.
    virtual void onLoad() {}
    // The release step of the screen return, run before the unload.
    virtual void release() {}

    Runtime &runtime() const { return m_runtime; }

    // Connects a control's signal to a handler that runs through the runtime.
    template <class Sender, class Signal, class Handler>
    void on(Sender *sender, Signal signal, Handler handler)
    {
        connect(sender, signal, this, [this, handler] { m_runtime.handle(handler); });
    }

private:
    friend class Runtime;
    void load();
    void unload();

    Runtime &m_runtime;
    QString m_name;
    QPointer<QWidget> m_window;
};
