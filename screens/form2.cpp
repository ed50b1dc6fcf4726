#include "screens/form2.h"

#include "app/formwindow.h"
#include "app/layout.h"
#include "app/pictures.h"

Form2::Form2(Runtime &runtime) : Screen(runtime, QStringLiteral("Form2")) {}

QWidget *Form2::build()
{
    auto *w = new FormWindow(QStringLiteral("朗读"), FormWindow::Frame::None,
                             twRect(6990, 3495, 9345, 5625));
    w->setObjectName(name());
    w->setBackgroundPicture(pictures::readAloudBackground);

    Command1 = new QPushButton(QStringLiteral("返回"), w);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twRect(5760, 4800, 1215, 495));
    on(Command1.data(), &QPushButton::clicked, [this] { onCommand1Click(); });

    Command1->setFocus();
    return w;
}

void Form2::onCommand1Click()
{
    runtime().screenReturn(*this);
}
