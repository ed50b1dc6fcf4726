#pragma once

#include "app/program.h"
#include "app/services.h"
#include "speech/espeakbackend.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Message boxes that record instead of waiting for a user.
class RecordingMessages : public MessageService {
public:
    void message(const QString &text) override { messages << text; }
    void error(const QString &text) override { errors << text; }
    bool question(const QString &text) override
    {
        questions << text;
        return answer;
    }

    QStringList messages, errors, questions;
    bool answer = true; // the reply to every question
};

class RecordingBrowser : public BrowserLauncher {
public:
    void open(const QString &address) override;

    QStringList opened;
    bool fail = false;
};

// Plays back scripted numbers; when the script runs out, draws from the clock.
class ScriptedRandom : public RandomSource {
public:
    double next() override;

    QList<double> script;
    int draws = 0;

private:
    ClockRandom m_clock;
};

// The real espeak-ng engine writing into memory, with switches for the
// failures a test needs: no voices, or a speech that fails.
class TestSpeech : public speech::Backend {
public:
    QList<speech::VoiceToken> voices() override;
    void speak(const speech::VoiceToken &voice, const QString &text) override;

    // What was spoken, oldest first: voice description, text, samples.
    struct Spoken {
        QString voice;
        QString text;
        qint64 samples;
    };
    QList<Spoken> spoken;
    QStringList texts() const;

    bool noVoices = false;
    bool failSpeak = false;
    // Called at the start of each speech, before the engine speaks (to look at
    // the screen while it speaks).
    std::function<void(const QString &text)> onSpeak;

    // The one engine of the test process.
    static speech::EspeakBackend &engine();
};

// A whole program on fakes, in a temporary working folder (where ecdict.mdb
// is looked for). The end of the program is recorded, not acted on.
class TestProgram {
public:
    TestProgram();
    ~TestProgram();

    RecordingMessages messages;
    RecordingBrowser browser;
    ScriptedRandom random;
    TestSpeech speech;
    std::unique_ptr<Program> program;

    Runtime &runtime() { return program->runtime(); }

    // Opens a screen with its button on the start screen, as a user does, and
    // waits until its window is on the screen.
    template <class Form> Form &open(Form &screen)
    {
        openScreen(screen);
        return screen;
    }
    int endCount = 0;
    QString dir() const { return m_dir.path(); }

    // Runs posted deletions, so that unloaded windows are gone.
    static void settle();
    // Top-level windows that are visible now.
    static QList<QWidget *> visibleWindows();

private:
    void openScreen(Screen &screen);

    QTemporaryDir m_dir;
    QString m_oldDir;
};

// Clicks a widget the way a user does (press and release at its middle).
void click(QWidget *widget);
