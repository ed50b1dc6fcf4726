#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace wordstore {

// The rows of d_dict by position in the store's own order (rowid order).
//
// A bank that this program may write keeps an exact count of its rows in
// d_count, per block of 256 rowids (level 8), of 65536 (level 16) and so on
// up to the whole table (level 64), kept by triggers on d_dict, so that any
// program writing the file keeps it exact. The count is then one row, and
// row m is found by a descent of a few small range reads: no step reads a
// number of rows that grows with the table. Rows that an INSERT OR REPLACE
// or UPDATE OR REPLACE deletes fire no delete trigger; the triggers mark
// the rows such a statement may delete (level 0) and count those gone after
// it. A bank without d_count, or whose triggers are not ours, is counted
// row by row instead, with the same results.
class RowIndex {
public:
    // Reads the number of rows and the first and last rowid. Run it in the
    // transaction in which the positions are then used.
    QSqlError read(const QSqlDatabase &db);

    qint64 count() const { return m_count; }
    qint64 firstRowid() const { return m_first; }
    qint64 lastRowid() const { return m_last; }
    bool indexed() const { return m_indexed; }

    // Runs q on rowid, d_name and d_china of at most n rows from row m on
    // (0 <= m < count()), in rowid order.
    QSqlError selectRowsFrom(QSqlQuery &q, qint64 m, int n) const;
    // How many rows come before the row with this rowid.
    QSqlError rowsBefore(qint64 rowid, qint64 &rows) const;

private:
    QSqlError leafOf(qint64 &m, qint64 &leaf) const;

    QSqlDatabase m_db;
    qint64 m_count = 0;
    qint64 m_first = 0;
    qint64 m_last = 0;
    bool m_indexed = false;
};

// Gives the bank d_count and its triggers when it lacks them or holds them
// otherwise than ours (made anew, counted once, in one transaction). False,
// with the bank left as it was, when it cannot be written or is busy.
bool ensureRowIndex(const QSqlDatabase &db);

// Makes d_count and its triggers from the rows d_dict holds, inside the
// caller's write transaction.
QSqlError buildRowIndex(const QSqlDatabase &db);

} // namespace wordstore
