/*
 * Fakes record what the program asks of its services, a random source plays back a script, and
 * speech runs on one in-memory espeak-ng engine; TestProgram builds a whole Program on them inside
 * a temporary working folder.
 */
#include "support/fakes.h"

#include "app/errors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

void RecordingBrowser::open(const QString &address)
{
    // A failing open throws and records nothing.
    if (fail)
        throw AppError(QStringLiteral("无法启动浏览器（测试），网页 %1 没有打开。").arg(address));
    opened << address;
}

double ScriptedRandom::next()
{
    // Scripted draws count too.
    ++draws;
    if (!script.isEmpty())
        return script.takeFirst();
    return m_clock.next();
}

speech::EspeakBackend &TestSpeech::engine()
{
    // One Memory backend for the whole process, because espeak-ng lets only one backend own its
    // engine.
    static speech::EspeakBackend backend(speech::EspeakBackend::Output::Memory);
    return backend;
}

QList<speech::VoiceToken> TestSpeech::voices()
{
    if (noVoices)
        return {};
    return engine().voices();
}

void TestSpeech::speak(const speech::VoiceToken &voice, const QString &text)
{
    // Called before the failure switch, so failing speeches reach it too.
    if (onSpeak)
        onSpeak(text);
    if (failSpeak)
        throw AppError(QStringLiteral("朗读失败：没有声音设备（测试）。"));
    // Cleared so that record 0 is this speech; value(0) gives 0 samples when no record exists.
    engine().clearSpoken();
    engine().speak(voice, text);
    spoken.append({voice.description, text, engine().spoken().value(0).samples});
}

QStringList TestSpeech::texts() const
{
    QStringList result;
    for (const Spoken &s : spoken)
        result << s.text;
    return result;
}

TestProgram::TestProgram()
{
    m_oldDir = QDir::currentPath();
    // Changed before the Program is built, so the program starts in the temporary folder.
    QDir::setCurrent(m_dir.path());
    program = std::make_unique<Program>(
        Runtime::Services{&messages, &browser, &random, &speech});
    runtime().setEndAction([this] { ++endCount; });
}

TestProgram::~TestProgram()
{
    // The program goes first and its deferred deletions run; the old folder is restored before
    // m_dir removes the temporary one.
    program.reset();
    settle();
    QDir::setCurrent(m_oldDir);
}

void TestProgram::openScreen(Screen &screen)
{
    MainForm &m = program->main();
    const QString &name = screen.name();
    [&] {
        QVERIFY2(m.isLoaded(), "the start screen is not open");
        // An empty Image4 gives null, which fails the next check with the screen's name.
        QWidget *button = name == QLatin1String("Form1")   ? m.Image3.data()
                          : name == QLatin1String("Form2") ? m.Image2.data()
                          : name == QLatin1String("Form3") ? m.Image7.data()
                          : name == QLatin1String("Form4") ? m.Image4.value(0).data()
                                                           : nullptr;
        QVERIFY2(button, qPrintable(name));
        click(button);
        QVERIFY2(screen.isLoaded(), qPrintable(name + QStringLiteral(" did not open: ") + messages.errors.join('\n')));
        QVERIFY(QTest::qWaitForWindowExposed(screen.window()));
    }();
}

void TestProgram::settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QList<QWidget *> TestProgram::visibleWindows()
{
    QList<QWidget *> result;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            result << w;
    }
    return result;
}

void click(QWidget *widget)
{
    Q_ASSERT(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}
