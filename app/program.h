#pragma once

#include "app/mainform.h"
#include "app/runtime.h"
#include "screens/form1.h"
#include "screens/form2.h"
#include "screens/form3.h"
#include "screens/form4.h"

// The program: the runtime and its five screens, which live for the whole run.
class Program {
public:
    explicit Program(const Runtime::Services &services);

    // Shows the start screen.
    void start();

    Runtime &runtime() { return m_runtime; }
    MainForm &main() { return m_main; }
    Form1 &form1() { return m_form1; }
    Form2 &form2() { return m_form2; }
    Form3 &form3() { return m_form3; }
    Form4 &form4() { return m_form4; }

private:
    Runtime m_runtime;
    MainForm m_main; // registered first: the start screen
    Form1 m_form1;
    Form2 m_form2;
    Form3 m_form3;
    Form4 m_form4;
};

// Application-wide set-up done once before the first screen: the stand-in
// font for "宋体", Qt's own texts in Simplified Chinese, the window icon.
void setUpApplication();

// The program's run once the application object exists: the set-up, the
// start screen on the real services, then the event loop. Returns the exit
// code. Only what the start screen shows is loaded before its first paint.
int runProgram();
