/*
 * Builds the about screen: a frameless window with its background picture and one picture button,
 * whose click hands the screen back to the runtime through screenReturn.
 */
#include "screens/form3.h"

#include "app/formwindow.h"
#include "app/layout.h"
#include "app/pictures.h"

Form3::Form3(Runtime &runtime) : Screen(runtime, QStringLiteral("Form3")) {}

QWidget *Form3::build()
{
    auto *w = new FormWindow(QStringLiteral("谢谢使用岚溪软件"), FormWindow::Frame::None,
                             twRect(6990, 3495, 9315, 5595));
    w->setBackgroundPicture(pictures::aboutBackground);
    w->setFocusPolicy(Qt::NoFocus);

    Image1 = new PictureButton(pictures::exitButton, w);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Only moved, in twips converted by tw, and not resized, so the button keeps whatever size it
    // already has.
    Image1->move(tw(4320), tw(4920));
    on(Image1.data(), &PictureButton::clicked, [this] { onImage1Click(); });
    return w;
}

void Form3::onImage1Click()
{
    runtime().screenReturn(*this);
}
