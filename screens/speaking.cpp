#include "screens/speaking.h"

#include "app/errors.h"
#include "app/layout.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScrollBar>

namespace speaking {

QComboBox *newVoiceList(QWidget *parent, const QRect &rect)
{
    auto *combo = laidOut(new QComboBox(parent), "Combo1", rect);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Only a choice in the list picks a voice: no completion, and finishing an
    // edit that happens to match an entry does not select it either.
    combo->setCompleter(nullptr);
    QObject::disconnect(combo->lineEdit(), &QLineEdit::editingFinished, combo, nullptr);
    // Show the start of a voice name that is wider than the field.
    QLineEdit *edit = combo->lineEdit();
    QObject::connect(combo, &QComboBox::currentIndexChanged, edit, [edit] { edit->setCursorPosition(0); });
    combo->setEditText(QStringLiteral("Combo1"));
    return combo;
}

void loadVoiceList(std::unique_ptr<speech::Voice> &speaker, speech::Backend &backend, QComboBox &combo)
{
    speaker = std::make_unique<speech::Voice>(backend);
    for (const speech::VoiceToken &token : speaker->getVoices())
        combo.addItem(token.description);
    if (combo.count() == 0)
        throw AppError(QStringLiteral("没有找到任何已安装的语音，无法打开这个窗口。请安装 espeak-ng 的语音数据（espeak-ng-data）。"));
    // The field keeps its laid-out width; the open list is as wide as its
    // longest name, so that every name shows whole.
    QAbstractItemView *list = combo.view();
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth()
                          + list->verticalScrollBar()->sizeHint().width());
    combo.setCurrentIndex(0);
}

void chooseVoice(speech::Voice *speaker, const QComboBox &combo)
{
    if (!speaker)
        throw AppError(QStringLiteral("无法选用语音：语音对象不存在。"));
    speaker->setVoice(speaker->getVoices().item(combo.currentIndex()));
}

void speak(speech::Voice *speaker, const QString &text, int flags)
{
    if (!speaker)
        throw AppError(QStringLiteral("朗读失败：语音对象不存在。"));
    speaker->speak(text, flags);
}

void speakWithButtonDisabled(QWidget &button, speech::Voice *speaker, int flags,
                             const std::function<QString()> &readText)
{
    button.setEnabled(false);
    // The speech holds the one thread: paint now, or the screen would show
    // nothing of this until the speech has ended.
    button.window()->repaint();
    try {
        speak(speaker, readText(), flags);
    } catch (...) {
        button.setEnabled(true);
        throw;
    }
    button.setEnabled(true);
}

} // namespace speaking
