#pragma once

#include "speech/backend.h"

#include <QMutex>

namespace speech {

// The espeak-ng engine. It is started once a process, at the first call, and
// either plays through the sound device or, for tests, keeps the samples in
// memory and records what was spoken.
class EspeakBackend : public Backend {
public:
    enum class Output { SoundDevice, Memory };

    struct Spoken {
        QString voiceId;
        QString text;
        qint64 samples = 0;
    };

    explicit EspeakBackend(Output output);
    ~EspeakBackend() override;

    QList<VoiceToken> voices() override;
    void speak(const VoiceToken &voice, const QString &text) override;

    // Memory output only: every speech so far, oldest first.
    QList<Spoken> spoken() const { return m_spoken; }
    void clearSpoken() { m_spoken.clear(); }

private:
    void start();

    Output m_output;
    bool m_started = false;
    QList<Spoken> m_spoken;
};

} // namespace speech
