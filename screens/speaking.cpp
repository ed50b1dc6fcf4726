#include "screens/speaking.h"

#include "app/errors.h"
#include "app/layout.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <exception>

namespace speaking {

namespace {

// Eats the user's input while it is let in after a speech: clicks, keys,
// wheel and touch, and a close from the window manager.
class InputSwallower : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        case QEvent::Close:
            return event->spontaneous();
        default:
            return false;
        }
    }
};

// The speech held the one thread, so what the user did meanwhile waits in the
// queue. It is taken out now and dropped, while the button is still disabled:
// no screen reacts to input made during a speech, and no handler runs inside
// the one that spoke. Painting and the window system's own events go through.
void dropInputMadeDuringSpeech()
{
    InputSwallower swallower;
    QCoreApplication::instance()->installEventFilter(&swallower);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::instance()->removeEventFilter(&swallower);
}

} // namespace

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
    QPointer<QWidget> guard(&button);
    button.setEnabled(false);
    // The speech holds the one thread: paint now, or the screen would show
    // nothing of this until the speech has ended.
    button.window()->repaint();
    std::exception_ptr failure;
    try {
        speak(speaker, readText(), flags);
    } catch (...) {
        failure = std::current_exception();
    }
    dropInputMadeDuringSpeech();
    // Enabled again also when the speech failed.
    if (guard)
        guard->setEnabled(true);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace speaking
