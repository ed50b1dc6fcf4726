#pragma once

#include "app/errors.h"
#include "app/services.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class Screen;
namespace speech { class Backend; }

// Our forms runtime: it shows and unloads screens, runs every event handler
// through one wrapper that reports errors in its error box, and ends the
// program when a handler has run to its end and no screen is loaded.
class Runtime : public QObject {
    Q_OBJECT
public:
    struct Services {
        MessageService *messages = nullptr;
        BrowserLauncher *browser = nullptr;
        RandomSource *random = nullptr;
        speech::Backend *speech = nullptr;
    };

    explicit Runtime(const Services &services);

    static QString appTitle();

    // Screens register once, the start screen first; they live for the whole run.
    void add(Screen &screen);
    Screen &screen(const QString &name) const;
    Screen &startScreen() const;
    QList<Screen *> screens() const { return m_screens; }
    bool anyLoaded() const;

    // Loads an unloaded screen (layout, then its load step) and shows it at its
    // place; a loaded screen is only raised and activated.
    void show(Screen &screen);
    // Destroys the window and its controls; safe inside that window's own handler.
    void unload(Screen &screen);
    // The end of every back button: release step, unload, show the start screen.
    void screenReturn(Screen &screen);

    // Runs one event handler: an error that leaves it goes to the error box and
    // the program goes on; afterwards, with no screen loaded, the program ends.
    void handle(const std::function<void()> &handler);

    // What ending the program does; quits the application unless replaced (tests).
    void setEndAction(std::function<void()> action) { m_endAction = std::move(action); }
    bool ended() const { return m_ended; }

    MessageService &messages() const { return *m_services.messages; }
    BrowserLauncher &browser() const { return *m_services.browser; }
    RandomSource &random() const { return *m_services.random; }
    speech::Backend &speech() const;

private:
    Services m_services;
    QList<Screen *> m_screens;
    std::function<void()> m_endAction;
    bool m_ended = false;
};
