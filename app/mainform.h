#pragma once

#include "app/picturebutton.h"
#include "app/screen.h"

#include <QPointer>
#include <QVector>

class FormWindow;

// The start screen `main`: a picture with eight picture buttons that open the
// other screens and the web pages, or close the start screen.
class MainForm : public Screen {
    Q_OBJECT
public:
    explicit MainForm(Runtime &runtime);

    QPointer<PictureButton> Image1, Image2, Image3, Image5, Image6, Image7, Image8;
    // A control array with the one element 0.
    QVector<QPointer<PictureButton>> Image4;

    void onImage1Click();
    void onImage2Click();
    void onImage3Click();
    void onImage4Click(int index);
    void onImage5Click();
    void onImage6Click();
    void onImage7Click();
    void onImage8Click();

protected:
    QWidget *build() override;
};
