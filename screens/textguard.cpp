#include "screens/textguard.h"

#include "app/services.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QValidator>
#include <limits>

namespace textguard {

QString tooLongMessage(int limit, qint64 length)
{
    return QStringLiteral("文字太长，没有放入文本框！这个文本框最多容纳 %1 个字符，放入后会有 %2 个字符。")
        .arg(limit)
        .arg(length);
}

namespace {

// Text that a key press types into a box.
bool typesText(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// Watches a line edit's ways in for text and refuses the ones that would take
// it beyond its limit before the text goes in. As a validator it also catches
// any way in not watched here: the line edit then undoes the edit.
class LineGuard : public QValidator {
public:
    LineGuard(QLineEdit *box, int limit, MessageService &messages)
        : QValidator(box), m_box(box), m_limit(limit), m_messages(messages)
    {
        box->installEventFilter(this);
    }

    State validate(QString &input, int &) const override
    {
        if (input.size() <= m_limit)
            return Acceptable;
        // Told once the line edit has undone the edit.
        const qint64 length = input.size();
        QMetaObject::invokeMethod(
            m_box, [this, length] { m_messages.message(tooLongMessage(m_limit, length)); }, Qt::QueuedConnection);
        return Invalid;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || m_box->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto *press = static_cast<QKeyEvent *>(event);
            if (press->matches(QKeySequence::Paste))
                return !allows(QGuiApplication::clipboard()->text(QClipboard::Clipboard), true);
            if (typesText(press))
                return !allows(press->text(), true);
            return false;
        }
        case QEvent::MouseButtonRelease: {
            // X11 pastes the selection with the middle button, after deselecting.
            const auto *release = static_cast<QMouseEvent *>(event);
            if (release->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection())
                return !allows(QGuiApplication::clipboard()->text(QClipboard::Selection), false);
            return false;
        }
        case QEvent::Drop: {
            // Text moved within the box keeps its length; a copy of it is
            // small, and the validator sees to it.
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->source() != m_box && drop->mimeData()->hasText()
                && !allows(drop->mimeData()->text(), false)) {
                drop->ignore();
                m_box->update();
                return true;
            }
            return false;
        }
        case QEvent::InputMethod:
            return !allows(static_cast<QInputMethodEvent *>(event)->commitString(), true);
        case QEvent::ContextMenu:
            showMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        default:
            return false;
        }
    }

private:
    // Whether the box may take `incoming`; tells the user when not.
    bool allows(const QString &incoming, bool replacesSelection) const
    {
        const qint64 length = qint64(m_box->text().size()) + incoming.size()
                              - (replacesSelection ? m_box->selectedText().size() : 0);
        if (incoming.isEmpty() || length <= m_limit)
            return true;
        m_messages.message(tooLongMessage(m_limit, length));
        return false;
    }

    // The line edit's own menu, with "paste" checked like Ctrl+V.
    void showMenu(const QPoint &at)
    {
        QMenu *menu = m_box->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The entry that the line edit names, in the language it speaks.
        const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
        QAction *paste = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == pasteText || action->text().startsWith(pasteText + u'\t'))
                paste = action;
        }
        if (paste) {
            paste->disconnect(m_box);
            QPointer<QLineEdit> box = m_box;
            connect(paste, &QAction::triggered, this, [this, box] {
                if (box && allows(QGuiApplication::clipboard()->text(QClipboard::Clipboard), true))
                    box->paste();
            });
        }
        menu->popup(at);
    }

    QLineEdit *m_box;
    int m_limit;
    MessageService &m_messages;
};

} // namespace

void limitLength(QLineEdit *box, int limit, MessageService &messages)
{
    // The guard refuses long text; the line edit's own limit would cut it.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setValidator(new LineGuard(box, limit, messages));
}

PlainTextBox::PlainTextBox(const QString &text, int limit, MessageService &messages, QWidget *parent)
    : QPlainTextEdit(text, parent), m_limit(limit), m_messages(messages)
{
}

bool PlainTextBox::allows(qsizetype incoming)
{
    // Characters of the document, less the end of its last paragraph.
    const qint64 length = qint64(document()->characterCount()) - 1 + incoming
                          - textCursor().selectedText().size();
    if (incoming == 0 || length <= m_limit)
        return true;
    m_messages.message(tooLongMessage(m_limit, length));
    return false;
}

// Paste, drop and the X11 middle button all come here.
void PlainTextBox::insertFromMimeData(const QMimeData *source)
{
    if (!isReadOnly() && source->hasText() && !allows(source->text().size()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

void PlainTextBox::keyPressEvent(QKeyEvent *event)
{
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!isReadOnly() && (typesText(event) || newLine) && !allows(newLine ? 1 : event->text().size()))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void PlainTextBox::inputMethodEvent(QInputMethodEvent *event)
{
    if (!isReadOnly() && !allows(event->commitString().size())) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

} // namespace textguard
