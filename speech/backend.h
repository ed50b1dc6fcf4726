#pragma once

#include <QList>
#include <QString>

namespace speech {

// One installed voice: what the engine needs to select it, and the text shown
// for it in the voice lists.
struct VoiceToken {
    QString id;
    QString description;
    bool operator==(const VoiceToken &o) const { return id == o.id && description == o.description; }
};

// The speech engine behind the program's voice objects.
class Backend {
public:
    virtual ~Backend() = default;
    // Every installed voice, in one stable order. Throws AppError when the
    // engine cannot start.
    virtual QList<VoiceToken> voices() = 0;
    // Speaks text with the voice and returns when the speech has ended.
    // Throws AppError on any failure (no engine, no sound device).
    virtual void speak(const VoiceToken &voice, const QString &text) = 0;
};

} // namespace speech
