#pragma once

#include "app/screen.h"
#include "speech/voice.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <memory>

// The word quiz.
class Form4 : public Screen {
    Q_OBJECT
public:
    explicit Form4(Runtime &runtime);

    QPointer<QPushButton> Command2;
    QPointer<QComboBox> Combo1;

    // The screen's own voice object; null until the first load and after
    // "退出". The close box leaves it held.
    std::unique_ptr<speech::Voice> Speaker;
    int SpeakFlags = 0;

    void onCombo1Click();
    void onCommand2Click();

protected:
    QWidget *build() override;
    void onLoad() override;
    void release() override;
};
