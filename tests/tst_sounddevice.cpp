// The engine playing through a sound device that cannot be opened: the
// speech fails with a clear error instead of passing in silence. Its own
// process, because espeak-ng has one engine a process.
#include "app/errors.h"
#include "speech/espeakbackend.h"

#include <QTest>

class SoundDeviceTest : public QObject {
    Q_OBJECT

private slots:
    void noSoundDeviceIsAClearError()
    {
        speech::EspeakBackend engine(speech::EspeakBackend::Output::SoundDevice,
                                     QStringLiteral("lanxi-no-such-device"));
        const QList<speech::VoiceToken> voices = engine.voices();
        QVERIFY(!voices.isEmpty());
        for (int attempt = 0; attempt < 2; ++attempt) {
            QString text;
            try {
                engine.speak(voices.first(), QStringLiteral("hello"));
            } catch (const AppError &e) {
                text = e.text();
            }
            QVERIFY2(text.contains(QStringLiteral("没有可用的声音设备")), qPrintable(text));
        }
    }
};

QTEST_MAIN(SoundDeviceTest)
#include "tst_sounddevice.moc"
