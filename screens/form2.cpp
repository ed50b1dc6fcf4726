#include "screens/form2.h"

#include "app/formwindow.h"
#include "app/layout.h"
#include "app/pictures.h"
#include "screens/speaking.h"
#include "screens/textguard.h"

#include <algorithm>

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

    // Names the voice list's Mandarin entry as the list shows it.
    Label1 = laidOut(new QLabel(QStringLiteral("要朗读中文请选择Chinese (Mandarin, latin as English)"), w), "Label1", twRect(360, 4680, 2295, 255));
    // Opaque, in the default control colour, over the background picture.
    Label1->setBackgroundRole(QPalette::Button);
    Label1->setAutoFillBackground(true);
    // The voice's name is longer than the laid-out label: keep its place and
    // wrap it into the free rows down to the voice box, only as wide as that
    // needs and never over "朗读".
    Label1->setWordWrap(true);
    const int rows = Combo1->geometry().top() - Label1->geometry().top();
    const int widest = Command2->geometry().left() - 1 - Label1->geometry().left();
    int width = Label1->width();
    while (Label1->heightForWidth(width) > std::max(rows, Label1->height()) && width < widest)
        ++width;
    Label1->resize(width, std::max(Label1->height(), Label1->heightForWidth(width)));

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
