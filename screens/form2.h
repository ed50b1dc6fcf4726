#pragma once

#include "app/screen.h"

#include <QPointer>
#include <QPushButton>

// The read-aloud screen.
class Form2 : public Screen {
    Q_OBJECT
public:
    explicit Form2(Runtime &runtime);

    QPointer<QPushButton> Command1;

    void onCommand1Click();

protected:
    QWidget *build() override;
};
