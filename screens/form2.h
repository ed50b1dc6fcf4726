#pragma once

#include "app/screen.h"
#include "speech/voice.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>

// The read-aloud screen: speaks any typed text with a voice from the list.
class Form2 : public Screen {
    Q_OBJECT
public:
    explicit Form2(Runtime &runtime);

    // The prompt in the text box, the message for an empty box, and the text
    // put back after every speech.
    static QString promptText();

    QPointer<QPlainTextEdit> Text1;
    QPointer<QPushButton> Command2;
    QPointer<QComboBox> Combo1;
    QPointer<QPushButton> Command1;
    QPointer<QLabel> Label1;

    // The screen's own voice object; null until the first load and after "返回".
    std::unique_ptr<speech::Voice> Speaker;
    int SpeakFlags = 0;

    void onCombo1Click();
    void onCommand2Click();
    void onCommand1Click();

protected:
    QWidget *build() override;
    void onLoad() override;
    void release() override;
};
