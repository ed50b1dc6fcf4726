// The program's start for the start-up benchmark: linked as the program is,
// and started by the same call as its main(), up to its first paint.
#include "firstpaint.h"

#include "app/program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    probe::FirstPaint firstPaint;
    app.installEventFilter(&firstPaint);
    return runProgram();
}
