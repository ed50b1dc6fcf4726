/*
 * Sets up the application and the real services, shows the start screen, then runs the event loop.
 */
#include "app/program.h"
#include "app/services.h"
#include "speech/espeakbackend.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication();

    DialogMessages messages;
    XdgBrowser browser;
    ClockRandom random;
    speech::EspeakBackend speech(speech::EspeakBackend::Output::SoundDevice);
    Program program({&messages, &browser, &random, &speech});
    program.start();
    // A failed start has ended the runtime: exit with 1.
    if (program.runtime().ended())
        return 1;
    return app.exec();
}
