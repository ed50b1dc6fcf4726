#pragma once

#include "speech/backend.h"

#include <QHash>

namespace speech {

// The espeak-ng engine. Its library is loaded and the engine started once a
// process, at the first call, and it either plays through the sound device or,
// for tests, keeps the samples in memory and records what was spoken.
class EspeakBackend : public Backend {
public:
    enum class Output { SoundDevice, Memory };

    struct Spoken {
        QString voiceId;
        QString text;
        qint64 samples = 0;
    };

    // The engine's shared library, of the interface version built against.
    static inline const QString defaultLibrary = QStringLiteral("libespeak-ng.so.1");

    // device: the sound device to play on; empty for the system's default.
    // library: the engine's shared library; one that cannot be loaded fails
    // the first call with an AppError.
    explicit EspeakBackend(Output output, const QString &device = {}, const QString &library = defaultLibrary);
    ~EspeakBackend() override;

    QList<VoiceToken> voices() override;
    void speak(const VoiceToken &voice, const QString &text) override;

    // Memory output only: every speech so far, oldest first.
    QList<Spoken> spoken() const { return m_spoken; }
    void clearSpoken() { m_spoken.clear(); }

private:
    void start();
    void select(const VoiceToken &voice);

    Output m_output;
    QByteArray m_device;
    QString m_library;
    bool m_started = false;
    QList<Spoken> m_spoken;
    // Whether each mbrola voice could be loaded: found out once a process.
    QHash<QString, bool> m_mbrolaUsable;
};

} // namespace speech
