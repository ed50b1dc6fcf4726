#pragma once

#include "speech/voice.h"

#include <QComboBox>
#include <QRect>
#include <functional>
#include <memory>

// What the two speaking screens, the read-aloud screen and the word quiz,
// share: their voice list Combo1, its filling at load, the choice of a voice
// and the speaking step.
namespace speaking {

// Combo1: a drop-down list with an edit field, not sorted, laid out with the
// text "Combo1". Typing in the edit field selects no entry and adds none.
QComboBox *newVoiceList(QWidget *parent, const QRect &rect);

// The load: a new voice object in speaker (releasing the one held before) and
// every installed voice in combo, entry 0 selected. The caller then runs its
// Click of Combo1, which sets that voice. AppError when no voice is installed.
void loadVoiceList(std::unique_ptr<speech::Voice> &speaker, speech::Backend &backend, QComboBox &combo);

// The Click of Combo1: the voice at the selected index of a fresh collection.
void chooseVoice(speech::Voice *speaker, const QComboBox &combo);

// The speaking step.
void speak(speech::Voice *speaker, const QString &text, int flags);

// The speaking step with button disabled while it lasts: the window is
// painted before the speech starts, the text is read only then, and the
// button is enabled again also when the speech fails.
void speakWithButtonDisabled(QWidget &button, speech::Voice *speaker, int flags,
                             const std::function<QString()> &readText);

} // namespace speaking
