#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace wordstore {

// Where the rows of d_dict lie in rowid order: how many there are and the
// smallest and largest rowid.
struct RowSpan {
    qint64 count = 0;
    qint64 first = 0;
    qint64 last = 0;

    // Without gaps in the rowids (no row deleted since the bank was made, or
    // only the last ones), row m (0-based, in rowid order) is rowid first + m.
    bool gapFree() const { return count > 0 && last - first + 1 == count; }
};

// Counts the rows and finds the first and last rowid, in one statement; an
// invalid error on success.
QSqlError readRowSpan(const QSqlDatabase &db, RowSpan &span);

// Prepares q to read rowid, d_name and d_china of at most n rows from row m
// on, in rowid order: a rowid lookup, which finds row m at once, when the
// rowids have no gaps; else counting the rows off from the first. False when
// the statement cannot be prepared (q.lastError()).
bool prepareRowsFrom(QSqlQuery &q, const RowSpan &span, qint64 m, int n);

} // namespace wordstore
