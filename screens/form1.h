#pragma once

#include "app/screen.h"

#include <QPointer>
#include <QPushButton>

// The word bank editor.
class Form1 : public Screen {
    Q_OBJECT
public:
    explicit Form1(Runtime &runtime);

    QPointer<QPushButton> Command1;

    void onCommand1Click();

protected:
    QWidget *build() override;
};
