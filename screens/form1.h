#pragma once

#include "app/screen.h"
#include "screens/datacontrol.h"

#include <QLabel>
#include <QLineEdit>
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
    // "返回".
    void onCommand1Click();
    // A cell of the grid edited to text: stored at once, or refused.
    void onDataGrid1ColUpdate(const QModelIndex &index, const QString &text);
    // A key pressed in the grid (not in a cell being edited): Delete deletes
    // the selected rows after a question.
    void onDataGrid1KeyDown(int key);

protected:
    QWidget *build() override;
    void onLoad() override;
    void release() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
