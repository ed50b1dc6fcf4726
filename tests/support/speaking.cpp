/*
 * Drives a combo box as a user does, either by clicking an entry in its open list or by typing
 * into its edit field.
 */
#include "support/speaking.h"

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
    // Scrolled into view first, so the click point lies inside the viewport.
    view->scrollTo(entry);
    const QPoint at = view->visualRect(entry).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

void typeIntoEditField(QComboBox *combo, const QString &text)
{
    Q_ASSERT(combo && combo->lineEdit());
    QLineEdit *edit = combo->lineEdit();
    edit->setFocus();
    // Typed text replaces the current text, and Return commits it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    edit->clearFocus();
}
