#pragma once

#include "app/screen.h"
#include "screens/datacontrol.h"

#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

// The word bank editor: the word table in a grid above the data control's
// navigation bar, and two boxes with a button that add a word.
class Form1 : public Screen {
    Q_OBJECT
public:
    explicit Form1(Runtime &runtime);

    QPointer<QLabel> Label1;
    QPointer<QLineEdit> Text1;
    QPointer<QLabel> Label2;
    QPointer<QLineEdit> Text2;
    QPointer<QPushButton> Command2;
    QPointer<QPushButton> Command1;
    QPointer<QTableView> DataGrid1;
    QPointer<DataControl> Adodc1;

    // "添加新单词": adds the word in Text1 with the translation in Text2.
    void onCommand2Click();
    // "返回". A cell edit still open is stored first; when the store refuses
    // it, the screen stays open with the message.
    void onCommand1Click();
    // A cell of the grid edited to text: stored at once, or refused with a
    // message (true when stored or unchanged).
    bool onDataGrid1ColUpdate(const QModelIndex &index, const QString &text);
    // A key pressed in the grid (not in a cell being edited): Delete deletes
    // the selected rows after a question.
    void onDataGrid1KeyDown(int key);
    // A right click in the grid: a menu with "删除" for the row under the
    // pointer, or for the selected rows when it is one of them.
    void onDataGrid1ContextMenu(const QPoint &at);
    // "删除" of that menu: the Delete key's deletion, with its question.
    void onMenuDeleteClick();

protected:
    QWidget *build() override;
    void onLoad() override;
    void release() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Deletes the selected rows after a question whose default is no.
    void deleteSelectedRows();
    // Commits the grid's open cell editor, if any, and stores every edit
    // not yet stored; false when one was refused.
    bool finishCellEdits();
    // Stores the committed edits in order; false when one was refused.
    bool storeCellEdits();

    // Edits that the cell editor committed, stored once it has closed.
    struct CellEdit {
        QPersistentModelIndex cell;
        QString text;
    };
    QList<CellEdit> m_cellEdits;
};
