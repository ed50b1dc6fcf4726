#include "app/program.h"

#include "app/pictures.h"
#include "app/services.h"
#include "speech/espeakbackend.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <csignal>

Program::Program(const Runtime::Services &services)
    : m_runtime(services), m_main(m_runtime), m_form1(m_runtime), m_form2(m_runtime),
      m_form3(m_runtime), m_form4(m_runtime)
{
}

void Program::start()
{
    m_runtime.handle([this] { m_runtime.show(m_main); });
}

namespace {

// What the start screen needs before its first paint: the stand-in font for
// "宋体" (a name, no font is loaded), the window icon, the end rule.
void setUpForStart()
{
    // A sound output whose reader has gone fails its write; it must not end the program.
    std::signal(SIGPIPE, SIG_IGN);

    // The layouts name the Song typeface "宋体"; Debian's Song-style faces for
    // Simplified Chinese stand in for it.
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"),
                                QStringLiteral("Noto Sans CJK SC")});
    QApplication::setWindowIcon(QIcon(pictures::icon));
    // The runtime ends the program itself, when no screen is loaded after a handler.
    QApplication::setQuitOnLastWindowClosed(false);
}

// Qt's own texts in Simplified Chinese: the message boxes' buttons, the edit
// fields' menus.
void loadQtTranslation()
{
    auto *translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

// The start screen shows none of Qt's own texts, so they are loaded after the
// first window has painted and the event loop has gone round once more (the
// paint flushed). A box shown before that (a failed start) gets its buttons'
// texts again when they arrive.
class TranslationAfterFirstPaint : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, this, [this] {
                qApp->removeEventFilter(this);
                QTimer::singleShot(0, this, loadQtTranslation);
            });
        }
        return false;
    }

private:
    bool m_done = false;
};

} // namespace

void setUpApplication()
{
    setUpForStart();
    loadQtTranslation();
}

int runProgram()
{
    setUpForStart();
    TranslationAfterFirstPaint translation;
    qApp->installEventFilter(&translation);

    DialogMessages messages;
    XdgBrowser browser;
    ClockRandom random;
    // The engine's library is loaded at the first voice list, not here.
    speech::EspeakBackend speech(speech::EspeakBackend::Output::SoundDevice);
    Program program({&messages, &browser, &random, &speech});
    program.start();
    if (program.runtime().ended())
        return 1;
    return QApplication::exec();
}
