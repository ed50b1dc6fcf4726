// The engine playing into a sound output whose reader goes away in the middle
// of a speech (ALSA's file output on a pipe): the speech fails with a clear
// error, and the program, set up as at its start, lives on instead of dying
// of SIGPIPE. Its own process, because espeak-ng has one engine a process.
#include "app/errors.h"
#include "app/program.h"
#include "speech/espeakbackend.h"

#include <QProcess>
#include <memory>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class SoundPipeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(); }

    void aSoundOutputThatBreaksFailsTheSpeech()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("sound"));
        QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        // The reader takes a tenth of a second of sound, then goes away.
        QProcess reader;
        reader.start(QStringLiteral("head"), {QStringLiteral("-c"), QStringLiteral("4000"), pipe});
        QVERIFY(reader.waitForStarted());
        // The sound output is opened once to try it, and closed, before a
        // speech opens it for good: a writer held open here keeps that first
        // close from ending the reader.
        const int held = ::open(QFile::encodeName(pipe).constData(), O_WRONLY);
        QVERIFY(held >= 0);

        // Once the reader has gone, the engine opens the output again when it
        // shuts down: a reader that never reads lets that open through.
        int idleReader = -1;
        auto engine = std::make_unique<speech::EspeakBackend>(speech::EspeakBackend::Output::SoundDevice,
                                                              QStringLiteral("file:FILE=%1,FORMAT=raw").arg(pipe));
        const QList<speech::VoiceToken> voices = engine->voices();
        QVERIFY(!voices.isEmpty());
        QString error;
        try {
            engine->speak(voices.first(), QStringLiteral("A sentence long enough to outlast the reader of the pipe, "
                                                        "which stops listening after a tenth of a second."));
        } catch (const AppError &e) {
            error = e.text();
        }
        QVERIFY2(error.contains(QStringLiteral("声音输出中断")), qPrintable(error));
        QVERIFY(reader.waitForFinished());
        idleReader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
        engine.reset();
        ::close(idleReader);
        ::close(held);
    }
};

QTEST_MAIN(SoundPipeTest)
#include "tst_soundpipe.moc"
