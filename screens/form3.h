#pragma once

#include "app/picturebutton.h"
#include "app/screen.h"

#include <QPointer>

// The about page: a picture and a button back to the start screen.
class Form3 : public Screen {
    Q_OBJECT
public:
    explicit Form3(Runtime &runtime);

    QPointer<PictureButton> Image1;

    void onImage1Click();

protected:
    QWidget *build() override;
};
