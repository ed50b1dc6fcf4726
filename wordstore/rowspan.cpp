/*
 * Reads how many rows d_dict holds and its smallest and largest rowid, then builds the statement
 * that fetches a run of rows by position. When the rowids are contiguous it looks up rowid first +
 * m directly; otherwise it skips m rows with OFFSET.
 */
#include "wordstore/rowspan.h"

#include <QVariant>

namespace wordstore {

QSqlError readRowSpan(const QSqlDatabase &db, RowSpan &span)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // On an empty table min and max are NULL, which read as 0, and gapFree() stays false because
    // count is 0.
    if (!q.exec(QStringLiteral("SELECT (SELECT count(*) FROM d_dict), (SELECT min(rowid) FROM d_dict), "
                               "(SELECT max(rowid) FROM d_dict)"))
        || !q.next())
        return q.lastError();
    span.count = q.value(0).toLongLong();
    span.first = q.value(1).toLongLong();
    span.last = q.value(2).toLongLong();
    return QSqlError();
}

bool prepareRowsFrom(QSqlQuery &q, const RowSpan &span, qint64 m, int n)
{
    if (span.gapFree()) {
        if (!q.prepare(QStringLiteral("SELECT rowid, d_name, d_china FROM d_dict WHERE rowid >= ? "
                                      "ORDER BY rowid LIMIT ?")))
            return false;
        q.addBindValue(span.first + m);
        q.addBindValue(n);
    } else {
        if (!q.prepare(QStringLiteral("SELECT rowid, d_name, d_china FROM d_dict ORDER BY rowid "
                                      "LIMIT ? OFFSET ?")))
            return false;
        q.addBindValue(n);
        q.addBindValue(m);
    }
    return true;
}

} // namespace wordstore
