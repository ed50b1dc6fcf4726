#include "speech/espeakbackend.h"

#include "app/errors.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

namespace speech {

namespace {

// espeak-ng has one engine a process, so one backend may own it.
EspeakBackend *g_owner = nullptr;
qint64 g_samples = 0;

int countSamples(short *, int count, espeak_EVENT *)
{
    g_samples += count;
    return 0; // go on
}

QString statusText(espeak_ng_STATUS status)
{
    char buffer[512] = {};
    espeak_ng_GetStatusCodeMessage(status, buffer, sizeof buffer);
    return QString::fromLocal8Bit(buffer);
}

bool isEnglish(const QString &lang) { return lang == QLatin1String("en") || lang.startsWith(QLatin1String("en-")); }

bool isChinese(const QString &lang)
{
    return lang == QLatin1String("zh") || lang.startsWith(QLatin1String("zh-")) || lang == QLatin1String("cmn")
           || lang.startsWith(QLatin1String("cmn-")) || lang == QLatin1String("yue")
           || lang.startsWith(QLatin1String("yue-"));
}

// Rank of a voice in the list: English (America) first, then the other
// English voices, then the Chinese ones, then the rest.
int rank(const espeak_VOICE *v)
{
    // languages: a priority byte, a name, NUL, ... ; the first is the main one.
    const QString lang = QString::fromLatin1(v->languages + 1).toLower();
    if (lang == QLatin1String("en-us"))
        return 0;
    if (isEnglish(lang))
        return 1;
    if (isChinese(lang))
        return 2;
    return 3;
}

} // namespace

EspeakBackend::EspeakBackend(Output output) : m_output(output) {}

EspeakBackend::~EspeakBackend()
{
    if (g_owner == this) {
        espeak_ng_Terminate();
        g_owner = nullptr;
    }
}

void EspeakBackend::start()
{
    if (m_started)
        return;
    if (g_owner && g_owner != this)
        throw AppError(QStringLiteral("语音引擎已被另一个语音输出占用。"));
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    if (status != ENS_OK) {
        espeak_ng_ClearErrorContext(&context);
        throw AppError(QStringLiteral("语音引擎 espeak-ng 无法启动：%1").arg(statusText(status)));
    }
    const int mode = m_output == Output::SoundDevice
                         ? (ENOUTPUT_MODE_SYNCHRONOUS | ENOUTPUT_MODE_SPEAK_AUDIO)
                         : ENOUTPUT_MODE_SYNCHRONOUS;
    status = espeak_ng_InitializeOutput(static_cast<espeak_ng_OUTPUT_MODE>(mode), 0, nullptr);
    if (status != ENS_OK) {
        espeak_ng_Terminate();
        throw AppError(QStringLiteral("语音引擎 espeak-ng 无法打开声音输出：%1").arg(statusText(status)));
    }
    if (m_output == Output::Memory)
        espeak_SetSynthCallback(countSamples);
    g_owner = this;
    m_started = true;
}

QList<VoiceToken> EspeakBackend::voices()
{
    start();
    QList<const espeak_VOICE *> found;
    for (const espeak_VOICE **v = espeak_ListVoices(nullptr); v && *v; ++v)
        found.append(*v);
    // A stable sort keeps the engine's own order within each group.
    std::stable_sort(found.begin(), found.end(),
                     [](const espeak_VOICE *a, const espeak_VOICE *b) { return rank(a) < rank(b); });
    QList<VoiceToken> result;
    for (const espeak_VOICE *v : found)
        result.append({QString::fromUtf8(v->identifier), QString::fromUtf8(v->name)});
    return result;
}

void EspeakBackend::speak(const VoiceToken &voice, const QString &text)
{
    start();
    espeak_ng_STATUS status = espeak_ng_SetVoiceByFile(voice.id.toUtf8().constData());
    if (status != ENS_OK)
        throw AppError(QStringLiteral("无法选用语音“%1”：%2").arg(voice.description, statusText(status)));
    const QByteArray utf8 = text.toUtf8();
    g_samples = 0;
    status = espeak_ng_Synthesize(utf8.constData(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                  espeakCHARS_UTF8, nullptr, nullptr);
    if (status == ENS_OK)
        status = espeak_ng_Synchronize();
    if (status != ENS_OK)
        throw AppError(QStringLiteral("朗读失败：%1").arg(statusText(status)));
    if (m_output == Output::Memory)
        m_spoken.append({voice.id, text, g_samples});
}

} // namespace speech
