#include "support/widgets.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>

void chooseEntry(QComboBox *combo, int index)
{
    Q_ASSERT(combo);
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex entry = view->model()->index(index, combo->modelColumn(), view->rootIndex());
    view->scrollTo(entry);
    const QPoint at = view->visualRect(entry).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

void typeIntoEditField(QComboBox *combo, const QString &text)
{
    Q_ASSERT(combo && combo->lineEdit());
    QLineEdit *edit = combo->lineEdit();
    edit->setFocus();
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
        paintedDisabled = paintedDisabled || !w->isEnabled();
        background = w->palette().color(w->backgroundRole());
    }
    return false;
}
