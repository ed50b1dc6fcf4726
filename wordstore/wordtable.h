#pragma once

#include "wordstore/wordstore.h"

#include <QList>
#include <QModelIndex>
#include <QString>
#include <functional>
#include <memory>

class QSqlTableModel;

namespace wordstore {

class Connection;
class WordModel;

// The editor's route: its own connection and a table model on d_dict
// (columns d_name and d_china, rows in rowid order, fetched as a view asks
// for them), held until close(). Every change is stored at once in one
// transaction; a change the store refuses leaves the model as the store holds
// the table (no half-added row, the cell's stored value back).
class WordTable {
public:
    // A closed table: every change is refused as "not open".
    WordTable();
    // Opens at once; see open().
    explicit WordTable(const QString &path);
    ~WordTable();
    WordTable(const WordTable &) = delete;
    WordTable &operator=(const WordTable &) = delete;

    // Opens the store (closing what was open); throws StoreError naming the
    // file and the cause, and stays closed.
    void open(const QString &path = fileName());
    bool isOpen() const { return m_model != nullptr; }
    // Lets go of the model and the connection; safe to call twice.
    void close();
    // Null once closed. Its resets (after every change) drop the views'
    // current index; rows fetched before a change are fetched again.
    QSqlTableModel *model() const;

    // Stores a new row with both texts exactly as given (empty text is text)
    // and returns its row in the model, fetching rows up to it. Throws
    // DuplicateWord when the store holds the word (letter case aside), else
    // StoreError with the cause.
    int addWord(const QString &word, const QString &china);
    // Stores text in one cell of the model; the same errors as addWord.
    void setText(const QModelIndex &index, const QString &text);
    // Deletes the rows (model rows) from the store, all or none.
    void removeRows(const QList<int> &rows);

private:
    // Stages a change in the model, then writes it in one transaction and
    // reads the table afresh, also after a failure.
    void write(const std::function<bool()> &stage, const QString &failed,
               const QString &word = QString());
    void fetchTo(int rows);
    void requireOpen(const QString &failed) const;

    QString m_path;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<WordModel> m_model;
};

} // namespace wordstore
