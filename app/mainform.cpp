/*
 * Builds the start screen's window afresh at each load and sends its eight picture buttons,
 * through the runtime's handler wrapper, to handlers that show other screens, open web pages or
 * unload this screen. The button fields are QPointers into the window, so they become null when an
 * unload deletes it.
 */
#include "app/mainform.h"

#include "app/formwindow.h"
#include "app/layout.h"
#include "app/pictures.h"
#include "app/weblinks.h"

MainForm::MainForm(Runtime &runtime) : Screen(runtime, QStringLiteral("main")) {}

QWidget *MainForm::build()
{
    // twRect turns twips into pixels: 4605, 885, 12045 and 8970 become 307, 59, 803 and 598.
    auto *w = new FormWindow(QStringLiteral("岚溪英语通v0.1测试版"), FormWindow::Frame::FixedDialog,
                             twRect(4605, 885, 12045, 8970));
    w->setBackgroundColour(QColor(255, 255, 255));
    w->setBackgroundPicture(pictures::startBackground);
    w->setFocusPolicy(Qt::NoFocus);
    // Closing from the title bar is the exit picture's action.
    w->setCloseAction([this] { runtime().handle([this] { onImage8Click(); }); });

    // Each button is a child of the window, so it dies with it. All the buttons share one row at
    // top tw(7440) = 496 pixels and differ only in left, e.g. tw(2385) = 159.
    auto button = [w](const char *name, int left, const QString &picture, const QString &tip) {
        auto *b = new PictureButton(picture, w);
        b->setObjectName(QString::fromLatin1(name));
        b->move(tw(left), tw(7440));
        b->setToolTip(tip);
        return b;
    };
    Image1 = button("Image1", 2385, pictures::button(1), QStringLiteral("正在建设中"));
    Image2 = button("Image2", 3555, pictures::button(2), QStringLiteral("朗读文章"));
    Image3 = button("Image3", 4755, pictures::button(3), QStringLiteral("添加和查看字典中的单词"));
    // Assigned as a new one-element vector at every build, so pointers from an earlier load never
    // pile up.
    Image4 = {button("Image4", 5955, pictures::button(4), QStringLiteral("开始记单词游戏"))};
    Image5 = button("Image5", 7140, pictures::button(5), QStringLiteral("正在建设中"));
    Image6 = button("Image6", 8325, pictures::button(6), QStringLiteral("到作者网站上给岚溪留言"));
    Image7 = button("Image7", 9495, pictures::button(7), QStringLiteral("关于本软件的说明"));
    Image8 = button("Image8", 10680, pictures::exitButton, QStringLiteral("退出本软件"));

    on(Image1.data(), &PictureButton::clicked, [this] { onImage1Click(); });
    on(Image2.data(), &PictureButton::clicked, [this] { onImage2Click(); });
    on(Image3.data(), &PictureButton::clicked, [this] { onImage3Click(); });
    // Each element's index is captured for its handler; onImage4Click ignores it.
    for (int i = 0; i < Image4.size(); ++i)
        on(Image4[i].data(), &PictureButton::clicked, [this, i] { onImage4Click(i); });
    on(Image5.data(), &PictureButton::clicked, [this] { onImage5Click(); });
    on(Image6.data(), &PictureButton::clicked, [this] { onImage6Click(); });
    on(Image7.data(), &PictureButton::clicked, [this] { onImage7Click(); });
    on(Image8.data(), &PictureButton::clicked, [this] { onImage8Click(); });
    return w;
}

void MainForm::onImage1Click()
{
    runtime().browser().open(weblinks::homePage);
}

void MainForm::onImage2Click()
{
    runtime().show(runtime().screen(QStringLiteral("Form2")));
}

void MainForm::onImage3Click()
{
    runtime().show(runtime().screen(QStringLiteral("Form1")));
}

void MainForm::onImage4Click(int)
{
    runtime().show(runtime().screen(QStringLiteral("Form4")));
}

void MainForm::onImage5Click()
{
    runtime().browser().open(weblinks::fortunePage);
}

void MainForm::onImage6Click()
{
    runtime().browser().open(weblinks::messageBoard);
    // Unloads only after the browser has started: a failing open throws, and the screen stays.
    runtime().unload(*this);
}

void MainForm::onImage7Click()
{
    runtime().show(runtime().screen(QStringLiteral("Form3")));
}

void MainForm::onImage8Click()
{
    // If this was the last loaded screen, the runtime ends the program once this handler returns.
    runtime().unload(*this);
}
