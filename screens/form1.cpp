#include "screens/form1.h"

#include "app/formwindow.h"
#include "app/layout.h"
#include "app/pictures.h"

Form1::Form1(Runtime &runtime) : Screen(runtime, QStringLiteral("Form1")) {}

QWidget *Form1::build()
{
    auto *w = new FormWindow(QStringLiteral("字典查看"), FormWindow::Frame::None,
                             twRect(6990, 3495, 9345, 5625));
    w->setObjectName(name());
    w->setBackgroundPicture(pictures::roomBackground);

    Command1 = new QPushButton(QStringLiteral("返回"), w);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twRect(360, 4680, 1695, 375));
    on(Command1.data(), &QPushButton::clicked, [this] { onCommand1Click(); });

    Command1->setFocus();
    return w;
}

void Form1::onCommand1Click()
{
    runtime().screenReturn(*this);
}
