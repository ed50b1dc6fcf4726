#include "app/program.h"

#include "app/pictures.h"
#include "app/services.h"
#include "speech/espeakbackend.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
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

void setUpApplication()
{
    // A sound output whose reader has gone fails its write; it must not end the program.
    std::signal(SIGPIPE, SIG_IGN);

    // The layouts name the Song typeface "宋体"; Debian's Song-style faces for
    // Simplified Chinese stand in for it.
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"),
                                QStringLiteral("Noto Sans CJK SC")});

    auto *translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);

    QApplication::setWindowIcon(QIcon(pictures::icon));
    // The runtime ends the program itself, when no screen is loaded after a handler.
    QApplication::setQuitOnLastWindowClosed(false);
}

int runProgram()
{
    setUpApplication();

    DialogMessages messages;
    XdgBrowser browser;
    ClockRandom random;
    speech::EspeakBackend speech(speech::EspeakBackend::Output::SoundDevice);
    Program program({&messages, &browser, &random, &speech});
    program.start();
    if (program.runtime().ended())
        return 1;
    return QApplication::exec();
}
