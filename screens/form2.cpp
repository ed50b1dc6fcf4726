#include "screens/form2.h"

#include "app/formwindow.h"
#include "app/layout.h"
#include "app/pictures.h"
#include "screens/speaking.h"
#include "screens/textguard.h"

Form2::Form2(Runtime &runtime) : Screen(runtime, QStringLiteral("Form2")) {}

QString Form2::promptText()
{
    return QStringLiteral("请输入要朗读的短语或句子！");
}

QWidget *Form2::build()
{
    auto *w = new FormWindow(QStringLiteral("朗读"), FormWindow::Frame::None,
                             twRect(6990, 3495, 9345, 5625));
    w->setBackgroundPicture(pictures::readAloudBackground);

    Text1 = laidOut(new textguard::PlainTextBox(promptText(), textguard::pageLimit, runtime().messages(), w),
                    "Text1", twRect(600, 240, 8055, 4215));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setTabChangesFocus(true);

    Command2 = laidOut(new QPushButton(QStringLiteral("朗读"), w), "Command2", twRect(3600, 4800, 1215, 495));

    Combo1 = speaking::newVoiceList(w, twRect(480, 5160, 1815, 300));

    Command1 = laidOut(new QPushButton(QStringLiteral("返回"), w), "Command1", twRect(5760, 4800, 1215, 495));

    Label1 = laidOut(new QLabel(QStringLiteral("要朗读中文请选择VW Lily"), w), "Label1", twRect(360, 4680, 2295, 255));
    // Opaque, in the default control colour, over the background picture.
    Label1->setBackgroundRole(QPalette::Button);
    Label1->setAutoFillBackground(true);

    QWidget::setTabOrder(Command1, Combo1);
    QWidget::setTabOrder(Combo1, Command2);
    QWidget::setTabOrder(Command2, Text1);

    on(Combo1.data(), &QComboBox::activated, [this] { onCombo1Click(); });
    on(Command2.data(), &QPushButton::clicked, [this] { onCommand2Click(); });
    on(Command1.data(), &QPushButton::clicked, [this] { onCommand1Click(); });

    Command1->setFocus();
    return w;
}

void Form2::onLoad()
{
    speaking::loadVoiceList(Speaker, runtime().speech(), *Combo1);
    // Selecting entry 0 is a Click like the user's: it sets the voice.
    onCombo1Click();
}

void Form2::onCombo1Click()
{
    speaking::chooseVoice(Speaker.get(), *Combo1);
}

void Form2::onCommand2Click()
{
    if (Text1->toPlainText().isEmpty()) {
        runtime().messages().message(promptText());
        return;
    }
    speaking::speakWithButtonDisabled(*Command2, Speaker.get(), SpeakFlags,
                                      [this] { return Text1->toPlainText(); });
    Text1->setPlainText(promptText());
}

void Form2::onCommand1Click()
{
    runtime().screenReturn(*this);
}

void Form2::release()
{
    Speaker.reset();
}
