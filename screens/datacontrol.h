#pragma once

#include "wordstore/wordtable.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QPointer>

class QAbstractItemView;
class QItemSelectionModel;

// The editor's data control: a navigation bar (first and previous row on the
// left, the caption in the middle, next and last row on the right) that holds
// the word store's editor route while its screen is loaded. A bound grid shows
// its rows and shares its current row. Moving before the first or past the
// last row keeps the current row.
class DataControl : public QFrame {
    Q_OBJECT
public:
    explicit DataControl(const QString &caption, QWidget *parent = nullptr);
    ~DataControl() override;

    QString caption() const { return m_caption->text(); }

    // Opens the store and makes the first row current; throws StoreError.
    void open(const QString &path = wordstore::fileName());
    // Closes the recordset; safe when it never opened or is closed already.
    void close();
    bool isOpen() const { return m_table.isOpen(); }
    // The table it holds, open or not (a closed one refuses every change).
    wordstore::WordTable &recordset() { return m_table; }

    // The grid shows this control's rows, from now on and after each opening.
    void bind(QAbstractItemView *grid);

    // -1 without rows or before the first opening.
    int currentRow() const;
    void setCurrentRow(int row);
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();

    // The recordset's changes, keeping the current row where it was; an added
    // row becomes the current row. They throw as WordTable does.
    void addNew(const QString &word, const QString &china);
    void updateCell(const QModelIndex &index, const QString &text);
    void deleteRows(const QList<int> &rows);

    QAbstractButton *firstButton() const { return m_first; }
    QAbstractButton *previousButton() const { return m_previous; }
    QAbstractButton *nextButton() const { return m_next; }
    QAbstractButton *lastButton() const { return m_last; }

signals:
    // Rows that the grid asked for could not be read; once per opening.
    void readFailed(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Runs a change, then makes the row it returns current, or the row
    // number that was current (also after a failure).
    void keepCurrentRow(const std::function<int()> &change);
    void attachGrid();

    wordstore::WordTable m_table;
    QItemSelectionModel *m_selection = nullptr;
    QPointer<QAbstractItemView> m_grid;
    QLabel *m_caption;
    QAbstractButton *m_first, *m_previous, *m_next, *m_last;
};
