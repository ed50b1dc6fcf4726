#pragma once

#include "app/screen.h"
#include "speech/voice.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

// The word quiz: a random word from the word bank, shown and spoken, with
// three translations to choose from, one of them right.
class Form4 : public Screen {
    Q_OBJECT
public:
    explicit Form4(Runtime &runtime);

    // The options' colours: as laid out, a right answer, a wrong answer.
    static QColor optionColour();
    static QColor rightColour();
    static QColor wrongColour();

    QPointer<QLineEdit> Text1;
    // Option3 is the top one on screen, Option1 the bottom one.
    QPointer<QRadioButton> Option3, Option2, Option1;
    QPointer<QPushButton> Command1;
    QPointer<QPushButton> Command2;
    QPointer<QComboBox> Combo1;

    // The screen's own voice object; null until the first load and after
    // "退出". The close box leaves it held.
    std::unique_ptr<speech::Voice> Speaker;
    int SpeakFlags = 0;
    // The right translation of the last quiz turn; kept across openings.
    QString CorrectAnswer;

    void onCombo1Click();
    void onCommand1Click();
    void onCommand2Click();
    void onOption1Click();
    void onOption2Click();
    void onOption3Click();

protected:
    QWidget *build() override;
    void onLoad() override;
    void release() override;

private:
    void checkAnswer(QRadioButton &option);

    QPointer<QButtonGroup> m_options;
};
