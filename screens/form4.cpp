#include "screens/form4.h"

#include "app/formwindow.h"
#include "app/layout.h"
#include "app/pictures.h"
#include "screens/speaking.h"

Form4::Form4(Runtime &runtime) : Screen(runtime, QStringLiteral("Form4")) {}

QWidget *Form4::build()
{
    auto *w = new FormWindow(QStringLiteral("单词游戏：）岚溪软件"), FormWindow::Frame::FixedDialog,
                             twRect(7035, 3825, 9345, 5625));
    w->setObjectName(name());
    w->setBackgroundPicture(pictures::roomBackground);
    // The close box unloads the screen without the exit button's steps.
    w->setCloseAction([this] { runtime().handle([this] { runtime().unload(*this); }); });

    Command2 = new QPushButton(QStringLiteral("退出"), w);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twRect(5085, 4680, 1215, 495));

    Combo1 = speaking::newVoiceList(w, twRect(7080, 4680, 1935, 300));

    on(Command2.data(), &QPushButton::clicked, [this] { onCommand2Click(); });
    on(Combo1.data(), &QComboBox::activated, [this] { onCombo1Click(); });
    return w;
}

void Form4::onLoad()
{
    speaking::loadVoiceList(Speaker, runtime().speech(), *Combo1);
    // Selecting entry 0 is a Click like the user's: it sets the voice.
    onCombo1Click();
}

void Form4::onCombo1Click()
{
    speaking::chooseVoice(Speaker.get(), *Combo1);
}

void Form4::onCommand2Click()
{
    runtime().screenReturn(*this);
}

void Form4::release()
{
    Speaker.reset();
}
