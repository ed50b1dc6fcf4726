#pragma once

#include "app/screen.h"

#include <QPointer>
#include <QPushButton>

// The word quiz.
class Form4 : public Screen {
    Q_OBJECT
public:
    explicit Form4(Runtime &runtime);

    QPointer<QPushButton> Command2;

    void onCommand2Click();

protected:
    QWidget *build() override;
};
