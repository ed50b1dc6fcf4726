/*
 * Voices::item checks the index, and Voice::speak accepts only flags 0 before passing the text and
 * its chosen voice to the backend.
 */
#include "speech/voice.h"

#include "app/errors.h"

namespace speech {

const VoiceToken &Voices::item(int index) const
{
    if (index < 0 || index >= count()) {
        throw AppError(QStringLiteral("没有序号为 %1 的语音：已安装的语音共 %2 个。").arg(index).arg(count()));
    }
    return m_tokens.at(index);
}

void Voice::speak(const QString &text, int flags)
{
    // Any nonzero flags fail before the engine is touched.
    if (flags != 0)
        throw AppError(QStringLiteral("朗读失败：不支持的朗读方式 %1，只能同步朗读。").arg(flags));
    m_backend.speak(m_voice, text);
}

} // namespace speech
