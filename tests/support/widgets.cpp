/*
 * Test helpers that drive combo boxes, list the tab order, watch paints, build long
 * dictionary-like text, and read or set text in line edits or plain edits.
 */
#include "support/widgets.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

void chooseEntry(QComboBox *combo, int index)
{
    Q_ASSERT(combo);
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex entry = view->model()->index(index, combo->modelColumn(), view->rootIndex());
    // Scrolled into view before its rectangle is taken, so the click lands on the entry.
    view->scrollTo(entry);
    const QPoint at = view->visualRect(entry).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

void typeIntoEditField(QComboBox *combo, const QString &text)
{
    Q_ASSERT(combo && combo->lineEdit());
    QLineEdit *edit = combo->lineEdit();
    edit->setFocus();
    // Typed text replaces the current text, and Return then commits it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    edit->clearFocus();
}

QList<QWidget *> tabOrder(QWidget *first)
{
    QList<QWidget *> result;
    QWidget *w = first;
    do {
        // A combo box's edit field stands for the combo box.
        QWidget *control = w->focusProxy() ? nullptr : w;
        // Each control is kept once if Tab reaches it and it is visible in first's window; the
        // walk ends back at first or at a null link.
        if (control && (control->focusPolicy() & Qt::TabFocus) && control->isVisibleTo(first->window())
            && !result.contains(control))
            result << control;
        w = w->nextInFocusChain();
    } while (w && w != first);
    return result;
}

bool PaintWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        auto *w = static_cast<QWidget *>(watched);
        // One paint while disabled sets this for good; background keeps the latest paint's colour,
        // and returning false lets painting go on.
        paintedDisabled = paintedDisabled || !w->isEnabled();
        background = w->palette().color(w->backgroundRole());
    }
    return false;
}

QString dictionaryText(int n, bool lineBreaks)
{
    const QString chunk = QStringLiteral("apple n. 苹果；苹果树 banana n. 香蕉 ");
    QString text;
    text.reserve(n + chunk.size());
    while (text.size() < n) {
        text += chunk;
        // A newline follows each chunk that crosses a multiple of 80: the 29-character chunk gives
        // sizes 29, 58 and 87, and 87 % 80 = 7 < 29 adds one, making 88.
        if (lineBreaks && text.size() % 80 < chunk.size())
            text += u'\n';
    }
    text.truncate(n);
    return text;
}

QString textOf(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text();
    // Any widget that is not a QLineEdit is taken to be a QPlainTextEdit.
    return qobject_cast<QPlainTextEdit *>(box)->toPlainText();
}

void setTextOf(QWidget *box, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->setText(text);
    } else {
        auto *plain = qobject_cast<QPlainTextEdit *>(box);
        plain->setPlainText(text);
        plain->moveCursor(QTextCursor::End);
    }
}
