#pragma once

#include <QString>
#include <memory>
#include <random>

// The platform services that the screens use, behind small interfaces so that
// tests can put recording or scripted ones in their place.

// Message boxes: OK only, no icon, the application title as caption; the
// program waits until the box is closed.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void message(const QString &text) = 0;
    // The runtime's error box: an error that left a handler.
    virtual void error(const QString &text) = 0;
    // A yes/no question; true for yes. "No" is the default (Enter) button.
    virtual bool question(const QString &text) = 0;
};

// Starts the desktop's browser on an address, without waiting for it.
class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;
    // Throws AppError when the browser cannot be started.
    virtual void open(const QString &address) = 0;
};

// Random numbers in [0, 1), the generator reseeded from the clock before each draw.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
};

class DialogMessages : public MessageService {
public:
    void message(const QString &text) override;
    void error(const QString &text) override;
    bool question(const QString &text) override;
};

class XdgBrowser : public BrowserLauncher {
public:
    explicit XdgBrowser(QString program = QStringLiteral("xdg-open"))
        : m_program(std::move(program)) {}
    void open(const QString &address) override;

private:
    QString m_program;
};

class ClockRandom : public RandomSource {
public:
    ClockRandom();
    double next() override;

private:
    std::mt19937_64 m_engine;
};
