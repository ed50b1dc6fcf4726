#pragma once

#include <QPlainTextEdit>
#include <QString>

class MessageService;
class QLineEdit;

// Text boxes that stay responsive whatever is pasted into them. Qt lays out a
// single line, or a paragraph of a multi-line box, as a whole: a few megabytes
// of text freeze the screen for minutes. So each box takes text up to a limit
// at which it still reacts at once; a paste, drop or typed text that would
// take it beyond is refused with a message, and the box keeps its text. Text
// is never cut.
namespace textguard {

// The single-line boxes: a word or its translation.
constexpr int lineLimit = 10000;
// The read-aloud box: some hours of speech.
constexpr int pageLimit = 100000;

// What the user is told when a box refuses text; `length` is what the box
// would have held.
QString tooLongMessage(int limit, qint64 length);

// Guards a single-line box: it holds at most `limit` characters and refuses
// any edit beyond, through `messages`.
void limitLength(QLineEdit *box, int limit, MessageService &messages);

// A multi-line box that holds at most `limit` characters.
class PlainTextBox : public QPlainTextEdit {
public:
    PlainTextBox(const QString &text, int limit, MessageService &messages, QWidget *parent);

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    bool allows(qsizetype incoming);

    int m_limit;
    MessageService &m_messages;
};

} // namespace textguard
