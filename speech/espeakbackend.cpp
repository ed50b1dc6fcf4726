#include "speech/espeakbackend.h"

#include "app/errors.h"

#include <QFile>
#include <QStandardPaths>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstring>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <type_traits>

struct audio_object;

namespace {
int g_writeError = 0;
}

// espeak-ng plays through pcaudiolib and, when a write to the sound output
// fails (a device gone, a pipe whose reader died), only prints the error and
// reports the speech as played. The engine's calls to pcaudiolib's write come
// through here, so that a failed write fails the speech.
extern "C" int audio_object_write(struct audio_object *object, const void *data, size_t bytes)
{
    using Write = int (*)(struct audio_object *, const void *, size_t);
    static const Write real = [] {
        void *f = dlsym(RTLD_NEXT, "audio_object_write");
        if (!f) {
            if (void *lib = dlopen("libpcaudio.so.0", RTLD_NOW | RTLD_NOLOAD))
                f = dlsym(lib, "audio_object_write");
        }
        return reinterpret_cast<Write>(f);
    }();
    const int error = real ? real(object, data, bytes) : ENOSYS;
    if (error != 0 && g_writeError == 0)
        g_writeError = error;
    return error;
}

namespace speech {

namespace {

// The engine's library is opened at the first voice list or speech, not at
// start-up: the start screen needs neither it nor the sound libraries it pulls in.
struct EngineLibrary {
    decltype(&::espeak_ng_InitializePath) espeak_ng_InitializePath = nullptr;
    decltype(&::espeak_ng_Initialize) espeak_ng_Initialize = nullptr;
    decltype(&::espeak_ng_InitializeOutput) espeak_ng_InitializeOutput = nullptr;
    decltype(&::espeak_ng_ClearErrorContext) espeak_ng_ClearErrorContext = nullptr;
    decltype(&::espeak_ng_GetStatusCodeMessage) espeak_ng_GetStatusCodeMessage = nullptr;
    decltype(&::espeak_ng_Terminate) espeak_ng_Terminate = nullptr;
    decltype(&::espeak_ng_SetVoiceByName) espeak_ng_SetVoiceByName = nullptr;
    decltype(&::espeak_ng_Synthesize) espeak_ng_Synthesize = nullptr;
    decltype(&::espeak_ng_Synchronize) espeak_ng_Synchronize = nullptr;
    decltype(&::espeak_SetSynthCallback) espeak_SetSynthCallback = nullptr;
    decltype(&::espeak_ListVoices) espeak_ListVoices = nullptr;
    decltype(&::espeak_GetCurrentVoice) espeak_GetCurrentVoice = nullptr;
};

// The entry points of the loaded library, for the backend that owns the engine.
EngineLibrary g_lib;

// Opens the library (once a process: it stays loaded) and finds its entry points.
EngineLibrary loadEngine(const QString &file)
{
    static QHash<QString, EngineLibrary> loaded;
    const auto known = loaded.constFind(file);
    if (known != loaded.constEnd())
        return *known;
    auto fail = [&file](const QString &why) {
        return AppError(QStringLiteral("语音引擎 espeak-ng 无法启动：无法载入 %1（%2）。").arg(file, why));
    };
    void *handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw fail(QString::fromLocal8Bit(dlerror()));
    EngineLibrary lib;
    const char *missing = nullptr;
    auto resolve = [&](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (!function && !missing)
            missing = name;
    };
#define LANXI_RESOLVE(name) resolve(lib.name, #name)
    LANXI_RESOLVE(espeak_ng_InitializePath);
    LANXI_RESOLVE(espeak_ng_Initialize);
    LANXI_RESOLVE(espeak_ng_InitializeOutput);
    LANXI_RESOLVE(espeak_ng_ClearErrorContext);
    LANXI_RESOLVE(espeak_ng_GetStatusCodeMessage);
    LANXI_RESOLVE(espeak_ng_Terminate);
    LANXI_RESOLVE(espeak_ng_SetVoiceByName);
    LANXI_RESOLVE(espeak_ng_Synthesize);
    LANXI_RESOLVE(espeak_ng_Synchronize);
    LANXI_RESOLVE(espeak_SetSynthCallback);
    LANXI_RESOLVE(espeak_ListVoices);
    LANXI_RESOLVE(espeak_GetCurrentVoice);
#undef LANXI_RESOLVE
    if (missing) {
        dlclose(handle);
        throw fail(QStringLiteral("没有函数 %1").arg(QLatin1String(missing)));
    }
    loaded.insert(file, lib);
    return lib;
}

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
    g_lib.espeak_ng_GetStatusCodeMessage(status, buffer, sizeof buffer);
    return QString::fromLocal8Bit(buffer);
}

struct Found {
    VoiceToken token;
    QString language; // the voice's main language, lower case
};

Found found(const espeak_VOICE *v)
{
    // languages: a priority byte, a name, NUL, ... ; the first is the main one.
    return {{QString::fromUtf8(v->identifier), QString::fromUtf8(v->name)},
            QString::fromLatin1(v->languages + 1).toLower()};
}

bool isLanguage(const QString &lang, const char *code)
{
    const QLatin1String c(code);
    return lang == c || (lang.startsWith(c) && lang.size() > c.size() && lang.at(c.size()) == u'-');
}

bool isChinese(const QString &lang)
{
    for (const char *code : {"zh", "cmn", "yue", "hak", "nan"}) {
        if (isLanguage(lang, code))
            return true;
    }
    return false;
}

// Rank of a voice in the list: English (America) first, then the other
// English voices, then the Chinese ones, then the rest.
int rank(const Found &v)
{
    if (v.language == QLatin1String("en-us"))
        return 0;
    if (isLanguage(v.language, "en"))
        return 1;
    if (isChinese(v.language))
        return 2;
    return 3;
}

// The engine leaves mbrola voices out of its full list, and lists them all
// whether their voice data is installed or not: only those that load count.
QList<Found> mbrolaVoices(QHash<QString, bool> &usable)
{
    QList<Found> result;
    if (QStandardPaths::findExecutable(QStringLiteral("mbrola")).isEmpty())
        return result;
    QList<Found> candidates;
    espeak_VOICE spec;
    std::memset(&spec, 0, sizeof spec);
    spec.languages = "mb";
    for (const espeak_VOICE **v = g_lib.espeak_ListVoices(&spec); v && *v; ++v) {
        if (std::strncmp((*v)->identifier, "mb/", 3) == 0)
            candidates.append(found(*v));
    }
    for (const Found &f : candidates) {
        auto known = usable.constFind(f.token.id);
        if (known == usable.constEnd())
            known = usable.insert(f.token.id,
                                  g_lib.espeak_ng_SetVoiceByName(f.token.id.toUtf8().constData()) == ENS_OK);
        if (*known)
            result.append(f);
    }
    return result;
}

} // namespace

EspeakBackend::EspeakBackend(Output output, const QString &device, const QString &library)
    : m_output(output), m_device(device.toUtf8()), m_library(library)
{
}

EspeakBackend::~EspeakBackend()
{
    if (g_owner == this) {
        g_lib.espeak_ng_Terminate();
        g_owner = nullptr;
    }
}

void EspeakBackend::start()
{
    if (m_started)
        return;
    const EngineLibrary lib = loadEngine(m_library);
    if (g_owner && g_owner != this)
        throw AppError(QStringLiteral("语音引擎已被另一个语音输出占用。"));
    g_lib = lib;
    g_lib.espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = g_lib.espeak_ng_Initialize(&context);
    if (status != ENS_OK) {
        g_lib.espeak_ng_ClearErrorContext(&context);
        throw AppError(QStringLiteral("语音引擎 espeak-ng 无法启动：%1").arg(statusText(status)));
    }
    // Synchronous either way: a speech returns when it has been played.
    const int mode = m_output == Output::SoundDevice
                         ? (ENOUTPUT_MODE_SYNCHRONOUS | ENOUTPUT_MODE_SPEAK_AUDIO)
                         : ENOUTPUT_MODE_SYNCHRONOUS;
    status = g_lib.espeak_ng_InitializeOutput(static_cast<espeak_ng_OUTPUT_MODE>(mode), 0,
                                              m_device.isEmpty() ? nullptr : m_device.constData());
    if (status != ENS_OK) {
        g_lib.espeak_ng_Terminate();
        throw AppError(QStringLiteral("语音引擎 espeak-ng 无法打开声音输出：%1").arg(statusText(status)));
    }
    if (m_output == Output::Memory)
        g_lib.espeak_SetSynthCallback(countSamples);
    g_owner = this;
    m_started = true;
}

QList<VoiceToken> EspeakBackend::voices()
{
    start();
    QList<Found> all;
    // Copied out at once: the next listing frees the engine's records.
    for (const espeak_VOICE **v = g_lib.espeak_ListVoices(nullptr); v && *v; ++v)
        all.append(found(*v));
    all += mbrolaVoices(m_mbrolaUsable);
    // A stable sort keeps the engine's own order within each group.
    std::stable_sort(all.begin(), all.end(), [](const Found &a, const Found &b) { return rank(a) < rank(b); });
    QList<VoiceToken> result;
    for (const Found &f : all)
        result.append(f.token);
    return result;
}

void EspeakBackend::select(const VoiceToken &voice)
{
    // By name, not by file: the engine's file lookup lower-cases the
    // identifier and so misses voices such as gmw/en-US.
    const QByteArray id = voice.id.isEmpty() ? QByteArray(ESPEAKNG_DEFAULT_VOICE) : voice.id.toUtf8();
    const espeak_ng_STATUS status = g_lib.espeak_ng_SetVoiceByName(id.constData());
    const espeak_VOICE *current = g_lib.espeak_GetCurrentVoice();
    const bool chosen = status == ENS_OK
                        && (voice.id.isEmpty() || (current && current->identifier && id == current->identifier));
    if (!chosen) {
        throw AppError(QStringLiteral("无法选用语音“%1”：%2")
                           .arg(voice.description, status == ENS_OK ? QStringLiteral("引擎选用了别的语音")
                                                                    : statusText(status)));
    }
}

void EspeakBackend::speak(const VoiceToken &voice, const QString &text)
{
    start();
    // The engine has one current voice a process; every speech sets its own.
    select(voice);
    const QByteArray utf8 = text.toUtf8();
    g_samples = 0;
    g_writeError = 0;
    // Plain text: no markup and no phoneme input, so the text is read as it stands.
    espeak_ng_STATUS status = g_lib.espeak_ng_Synthesize(utf8.constData(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                                   espeakCHARS_UTF8, nullptr, nullptr);
    if (status == ENS_OK)
        status = g_lib.espeak_ng_Synchronize();
    if (status == ENS_AUDIO_ERROR)
        throw AppError(QStringLiteral("朗读失败：没有可用的声音设备，无法播放声音（%1）。").arg(statusText(status)));
    if (status == ENS_OK && g_writeError != 0) {
        throw AppError(QStringLiteral("朗读失败：声音输出中断，声音没有播放完（%1）。")
                           .arg(QString::fromLocal8Bit(std::strerror(std::abs(g_writeError)))));
    }
    if (status != ENS_OK)
        throw AppError(QStringLiteral("朗读失败：%1").arg(statusText(status)));
    if (m_output == Output::Memory)
        m_spoken.append({voice.id, text, g_samples});
}

} // namespace speech
