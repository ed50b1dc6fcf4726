#pragma once

#include "speech/backend.h"

#include <QList>
#include <QString>

namespace speech {

// A snapshot of the installed voices, in the engine's stable order.
class Voices {
public:
    explicit Voices(QList<VoiceToken> tokens) : m_tokens(std::move(tokens)) {}

    int count() const { return static_cast<int>(m_tokens.size()); }
    // The voice at index, counted from 0; AppError when no voice has that index.
    const VoiceToken &item(int index) const;

    QList<VoiceToken>::const_iterator begin() const { return m_tokens.cbegin(); }
    QList<VoiceToken>::const_iterator end() const { return m_tokens.cend(); }

private:
    QList<VoiceToken> m_tokens;
};

// A voice object of the program's own: each keeps its chosen voice, however
// many there are, and speaks with it.
class Voice {
public:
    explicit Voice(Backend &backend) : m_backend(backend) {}

    // A fresh collection at every call.
    Voices getVoices() const { return Voices(m_backend.voices()); }

    void setVoice(const VoiceToken &token) { m_voice = token; }
    // The chosen voice; an empty token until one is set: the engine's default.
    const VoiceToken &voice() const { return m_voice; }

    // Speaks text exactly as given. flags 0 is the only mode: synchronous,
    // returning when the speech has ended. AppError on any failure.
    void speak(const QString &text, int flags);

private:
    Backend &m_backend;
    VoiceToken m_voice;
};

} // namespace speech
