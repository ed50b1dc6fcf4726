#pragma once

#include "wordstore/rowspan.h"
#include "wordstore/wordstore.h"

#include <QAbstractTableModel>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace wordstore {

class Connection;
class WordTable;

// d_dict as a table for a view: columns d_name and d_china, rows in rowid
// order. The row count comes from count(*); cells are read a page of rows at
// a time when a view asks for them, and only a few pages are kept, so a word
// bank of a million rows opens at once and takes little memory. A row's two
// cells always come from one read. Changes go through its WordTable, which
// makes the model show the table afresh after each of them.
class WordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int pageRows = 256;
    static constexpr int cachedPages = 8;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Stores the text at once (WordTable::setText); false when the store
    // refuses it, and the cell shows the stored value again.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Rows read and held now: at most pageRows * cachedPages.
    int cachedRows() const;

signals:
    // Rows that a view asked for could not be read (a damaged file, for
    // instance): they show empty. Sent once per opening, so that a view that
    // paints again and again is not answered with message after message.
    void readFailed(const QString &text);

private:
    friend class WordTable;

    struct Row {
        qint64 rowid = 0;
        QString name, china;
    };
    struct Page {
        int number = 0;
        quint64 used = 0;
        QList<Row> rows;
    };

    WordModel(WordTable &table, const Connection &connection, const RowSpan &span);

    // The rowid of a row, reading its page if need be; -1 if there is none.
    qint64 rowidAt(int row) const;
    // Reads page number into the cache; the error if the read failed.
    QSqlError readPage(int number) const;
    // Takes the store's rows as span tells after a change, dropping every page
    // read; removed are the rows (ascending) that the change deleted.
    void showSpan(const RowSpan &span, const QList<int> &removed = {});
    const RowSpan &span() const { return m_span; }

    Page *cached(int number) const;
    const Page *page(int number) const;
    int pageSize(int number) const;

    // Notes a page that could not be read; the first time, says so.
    void pageUnreadable(int number, const QSqlError &error) const;

    WordTable &m_table;
    const Connection &m_connection;
    mutable bool m_readFailureSent = false;
    RowSpan m_span;
    int m_rows = 0;
    bool m_changing = false;
    mutable std::vector<Page> m_pages;
    mutable quint64 m_uses = 0;
};

// The editor's route: its own connection and the table model on d_dict,
// held until close(). Every change is one committed transaction; a change the
// store refuses leaves the model as the store holds the table (no half-added
// row, the cell's stored value back).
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
    // Null once closed. After every change it counts the rows again and
    // reads its rows afresh; an add shows as rows inserted at the end, a
    // deletion as its rows removed.
    WordModel *model() const;

    // Stores a new row with both texts exactly as given (empty text is text)
    // and returns its row in the model. Throws DuplicateWord when the store
    // holds the word (letter case aside), else StoreError with the cause.
    int addWord(const QString &word, const QString &china);
    // Stores text in one cell of the model; the same errors as addWord.
    void setText(const QModelIndex &index, const QString &text);
    // Deletes the rows (model rows) from the store, all or none.
    void removeRows(const QList<int> &rows);

private:
    // Runs change in one write transaction, counts the rows before the
    // commit, and shows the store's rows in the model, also after a failure.
    // change returns the error that stops it, or an invalid one.
    void write(const std::function<QSqlError(QSqlQuery &)> &change, const QString &failed,
               const QString &word = QString(), const QList<int> &removed = {});
    void requireOpen(const QString &failed) const;
    // A model row that has no rowid to change: the page's read error (a
    // damaged file) or, when it reads, a row beyond the table.
    [[noreturn]] void throwNoRow(int row, const QString &failed) const;
    // When the table has no unique index that refuses a held word (a bank
    // made elsewhere), refuses it here: a duplicate error when another row
    // than rowid holds word, letter case aside.
    QSqlError refuseHeldWord(QSqlQuery &q, const QString &word, qint64 rowid) const;

    QString m_path;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<WordModel> m_model;
    bool m_checkHeldWords = false;
};

} // namespace wordstore
