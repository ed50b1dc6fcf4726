// The floor of the start-up benchmark: a plain Qt Widgets program, one window
// with one label, linked to Qt Widgets alone, up to its first paint.
#include "firstpaint.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    probe::FirstPaint firstPaint;
    app.installEventFilter(&firstPaint);
    QWidget window;
    QLabel label(QStringLiteral("Hello"), &window);
    window.show();
    return app.exec();
}
