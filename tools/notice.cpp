// Shows one message in a box captioned "岚溪英语通", for the launcher: started
// from the desktop it has no terminal, so a failure it only printed would go
// unseen and the program would simply not start.
//   lanxi-notice TEXT
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

int main(int argc, char *argv[])
{
    const QString text = argc > 1 ? QString::fromUtf8(argv[1]) : QString();
    // Qt takes options such as -style from its arguments: it gets none, so
    // a text that looks like one is still only shown.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // The button in Chinese, as in the program's own boxes.
    QTranslator translator;
    if (translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("岚溪英语通"), text, QMessageBox::Ok);
    box.exec();
    return 0;
}
