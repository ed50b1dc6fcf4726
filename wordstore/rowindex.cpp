/*
 * Keeps d_count, a table of row counts per block of rowids at several levels, up to date through
 * triggers on d_dict, so that the row at a given position in rowid order, and the position of a
 * given rowid, can be found without counting the whole table. buildRowIndex makes the table and
 * triggers, and ensureRowIndex makes them only when they are missing or differ from what the
 * present unique keys call for. RowIndex::read must run first: it loads the row count, the
 * smallest and largest rowid and whether the index is intact. leafOf, selectRowsFrom and
 * rowsBefore then use these, and fall back to plain scans of d_dict when the index is not intact.
 */
#include "wordstore/rowindex.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <limits>

namespace wordstore {

namespace {

// Block levels: a row counts in block rowid >> level of each level; level 64
// has one block, 0, the whole table; level 0 holds the rows to check after a
// statement that may have deleted them without a delete trigger.
constexpr int levels[] = {8, 16, 24, 32, 40, 48, 56};
constexpr int whole = 64;
constexpr qint64 minRowid = std::numeric_limits<qint64>::min();
constexpr qint64 maxRowid = std::numeric_limits<qint64>::max();

// intact compares this text with what sqlite_master keeps, character for character, so any change
// to it makes every bank's index count as stale and be rebuilt.
const QString tableSql = QStringLiteral(
    "CREATE TABLE d_count (level INTEGER NOT NULL, block INTEGER NOT NULL, n INTEGER NOT NULL, "
    "PRIMARY KEY (level, block)) WITHOUT ROWID");
// triggerSql and buildRowIndex refer to these names by position, 0 to 4, and the triggers are
// created in this order.
const QStringList triggerNames = {QStringLiteral("d_count_insert"), QStringLiteral("d_count_delete"),
                                  QStringLiteral("d_count_update"), QStringLiteral("d_count_mark_insert"),
                                  QStringLiteral("d_count_mark_update")};

QString quoted(QString name)
{
    // Makes an SQL identifier of any name: a"b becomes "a""b".
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The unique keys of d_dict, each as the condition that a row of d_dict
// takes the key of `row` (new): the rows an OR REPLACE may delete. False
// when a key holds an expression, which the triggers cannot look up.
bool uniqueKeyConditions(const QSqlDatabase &db, QStringList &conditions, QSqlError &error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // One row per key column of each unique index, in index order; cid is -1 for the rowid and -2
    // for an expression.
    if (!q.exec(QStringLiteral("SELECT il.name, ix.cid, ix.name, ix.coll FROM pragma_index_list('d_dict') AS il "
                               "JOIN pragma_index_xinfo(il.name) AS ix WHERE il.\"unique\" AND ix.key "
                               "ORDER BY il.name, ix.seqno"))) {
        error = q.lastError();
        return false;
    }
    QString index;
    QStringList parts;
    bool keyed = true;
    auto flush = [&] {
        if (!parts.isEmpty())
            conditions.append(parts.join(QLatin1String(" AND ")));
        parts.clear();
    };
    while (q.next()) {
        // Rows of one index come together because they are ordered by index name, so a new name
        // closes the previous index's condition.
        if (q.value(0).toString() != index) {
            flush();
            index = q.value(0).toString();
        }
        if (q.value(1).toInt() < 0)
            keyed = false; // an expression, or the rowid, which the marks cover anyway
        const QString column = quoted(q.value(2).toString());
        // Compares under the index's own collation so that a mark finds the rows the index would
        // take as a clash: a unique d_name under NOCASE gives "d_name" = new."d_name" COLLATE
        // "NOCASE".
        parts.append(QStringLiteral("%1 = new.%1 COLLATE %2").arg(column, quoted(q.value(3).toString())));
    }
    flush();
    error = q.lastError();
    // conditions may already be partly filled when this returns false.
    return keyed && !error.isValid();
}

QString block(int level, const QString &rowid)
{
    // Level 64 is written as block 0 rather than as a shift by 64.
    return level == whole ? QStringLiteral("0") : QStringLiteral("%1 >> %2").arg(rowid).arg(level);
}

// One more row at rowid, when condition holds.
QString counted(const QString &rowid, const QString &condition)
{
    // For rowid 70000 the values are (64, 0), (8, 70000 >> 8), (16, 70000 >> 16) and so on, one
    // counter per level.
    QStringList values{QStringLiteral("(%1, 0)").arg(whole)};
    for (int level : levels)
        values.append(QStringLiteral("(%1, %2)").arg(level).arg(block(level, rowid)));
    // The first row in a block creates its counter with n = 1; later rows add 1 through the
    // conflict clause.
    return QStringLiteral("INSERT INTO d_count (level, block, n) SELECT column1, column2, 1 FROM (VALUES %1) "
                          "WHERE %2 ON CONFLICT (level, block) DO UPDATE SET n = n + 1; ")
        .arg(values.join(QLatin1String(", ")), condition);
}

// One row less at rowid, when condition holds.
QString uncounted(const QString &rowid, const QString &condition = QString())
{
    QString sql;
    const QString extra = condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition;
    // A block whose count falls to 0 keeps its row with n = 0.
    sql += QStringLiteral("UPDATE d_count SET n = n - 1 WHERE level = %1 AND block = 0%2; ").arg(whole).arg(extra);
    for (int level : levels) {
        sql += QStringLiteral("UPDATE d_count SET n = n - 1 WHERE level = %1 AND block = %2%3; ")
                   .arg(level)
                   .arg(block(level, rowid), extra);
    }
    return sql;
}

// Marks the rows that the statement about to run may delete by a key it takes.
QString marks(const QStringList &keys, bool update)
{
    // In an update, the row being updated is not deleted by taking its own key, so it is not
    // marked.
    const QString other = update ? QStringLiteral(" AND rowid <> old.rowid") : QString();
    // A mark is a level-0 row with block = rowid and n = 0; DO NOTHING keeps one mark per row
    // whatever number of keys match it.
    QString sql = QStringLiteral("INSERT INTO d_count (level, block, n) SELECT 0, rowid, 0 FROM d_dict "
                                 "WHERE rowid = new.rowid%1 ON CONFLICT (level, block) DO NOTHING; ")
                      .arg(other);
    for (const QString &key : keys) {
        sql += QStringLiteral("INSERT INTO d_count (level, block, n) SELECT 0, rowid, 0 FROM d_dict "
                              "WHERE %1%2 ON CONFLICT (level, block) DO NOTHING; ")
                   .arg(key, other);
    }
    return sql;
}

// After the statement: marked rows still there are not counted again, rows
// gone count no more.
QString settle()
{
    // The order matters: marks of rows that survived go first, so that only the rows really gone
    // are subtracted, and only then are all marks cleared.
    QString sql = QStringLiteral("DELETE FROM d_count WHERE level = 0 "
                                 "AND EXISTS (SELECT 1 FROM d_dict WHERE rowid = d_count.block); ");
    // The EXISTS test leaves the counter unwritten when no mark remains, the usual case.
    sql += QStringLiteral("UPDATE d_count SET n = n - (SELECT count(*) FROM d_count WHERE level = 0) "
                          "WHERE level = %1 AND block = 0 AND EXISTS (SELECT 1 FROM d_count WHERE level = 0); ")
               .arg(whole);
    for (int level : levels) {
        // Each block loses as many rows as there are marks whose rowid falls in it at this level.
        sql += QStringLiteral("UPDATE d_count SET n = n - (SELECT count(*) FROM d_count AS g "
                              "WHERE g.level = 0 AND g.block >> %1 = d_count.block) "
                              "WHERE level = %1 AND block IN (SELECT block >> %1 FROM d_count WHERE level = 0); ")
                   .arg(level);
    }
    sql += QStringLiteral("DELETE FROM d_count WHERE level = 0; ");
    return sql;
}

// The triggers by name, their whole text as sqlite_master keeps it.
QHash<QString, QString> triggerSql(const QStringList &keys)
{
    // True when a row with the new rowid existed before the statement: it was replaced, so the
    // total does not change.
    const QString replacedInPlace = QStringLiteral("EXISTS (SELECT 1 FROM d_count WHERE level = 0 AND block = new.rowid)");
    const QString dropMark = QStringLiteral("DELETE FROM d_count WHERE level = 0 AND block = new.rowid; ");
    auto trigger = [](const QString &name, const QString &when, const QString &body) {
        return QStringLiteral("CREATE TRIGGER %1 %2 ON d_dict BEGIN %3END").arg(name, when, body);
    };
    QHash<QString, QString> sql;
    sql[triggerNames[0]] = trigger(triggerNames[0], QStringLiteral("AFTER INSERT"),
                                   counted(QStringLiteral("new.rowid"), QStringLiteral("NOT ") + replacedInPlace)
                                       + dropMark + settle());
    // The delete trigger clears the row's mark so that a later settle does not subtract the same
    // row a second time.
    sql[triggerNames[1]] = trigger(triggerNames[1], QStringLiteral("AFTER DELETE"),
                                   uncounted(QStringLiteral("old.rowid"))
                                       + QStringLiteral("DELETE FROM d_count WHERE level = 0 AND block = old.rowid; "));
    const QString moved = QStringLiteral("new.rowid <> old.rowid");
    // An update that keeps its rowid changes no count, but settle still takes off any other row
    // its keys replaced.
    sql[triggerNames[2]] = trigger(
        triggerNames[2], QStringLiteral("AFTER UPDATE"),
        QStringLiteral("DELETE FROM d_count WHERE level = 0 AND block = old.rowid; ")
            + uncounted(QStringLiteral("old.rowid"), moved)
            + counted(QStringLiteral("new.rowid"), moved + QStringLiteral(" AND NOT ") + replacedInPlace) + dropMark
            + settle());
    // These BEFORE triggers only mark; the AFTER triggers count and settle.
    sql[triggerNames[3]] = trigger(triggerNames[3], QStringLiteral("BEFORE INSERT"), marks(keys, false));
    sql[triggerNames[4]] = trigger(triggerNames[4], QStringLiteral("BEFORE UPDATE"), marks(keys, true));
    return sql;
}

// Whether the bank holds d_count and the triggers exactly as we make them
// for its present keys; false, with keyed false, when it cannot hold them.
bool intact(const QSqlDatabase &db, bool &keyed, QSqlError &error)
{
    QStringList keys;
    keyed = uniqueKeyConditions(db, keys, error);
    if (!keyed)
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE name IN ('d_count', '%1')")
                    .arg(triggerNames.join(QLatin1String("', '"))))) {
        error = q.lastError();
        return false;
    }
    QHash<QString, QString> expected = triggerSql(keys);
    expected[QStringLiteral("d_count")] = tableSql;
    int found = 0;
    while (q.next()) {
        // Any trigger or table whose text differs, for example one made for other unique keys,
        // means the index is not intact.
        if (expected.value(q.value(0).toString()) != q.value(1).toString())
            return false;
        ++found;
    }
    error = q.lastError();
    // found must equal all six expected objects: the table and its five triggers.
    return !error.isValid() && found == expected.size();
}

bool run(QSqlQuery &q, const QString &sql, QSqlError &error)
{
    if (q.exec(sql))
        return true;
    error = q.lastError();
    return false;
}

} // namespace

QSqlError RowIndex::read(const QSqlDatabase &db)
{
    m_db = db;
    QSqlError error;
    bool keyed = false;
    // A failed check that is not an error, such as keys with an expression or a stale trigger,
    // leaves m_indexed false and reads go on by scanning.
    m_indexed = intact(db, keyed, error);
    if (error.isValid())
        return error;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString count = m_indexed ? QStringLiteral("SELECT n FROM d_count WHERE level = 64 AND block = 0")
                                    : QStringLiteral("SELECT count(*) FROM d_dict");
    // On an empty table min and max are NULL and toLongLong gives 0 for both.
    if (!q.exec(QStringLiteral("SELECT (%1), (SELECT min(rowid) FROM d_dict), (SELECT max(rowid) FROM d_dict)")
                    .arg(count))
        || !q.next())
        return q.lastError();
    m_count = q.value(0).toLongLong();
    m_first = q.value(1).toLongLong();
    m_last = q.value(2).toLongLong();
    return QSqlError();
}

// Turns position m (counted from 0 in rowid order) into the level-8 block holding that row, and
// leaves in m the row's offset within that block.
QSqlError RowIndex::leafOf(qint64 &m, qint64 &leaf) const
{
    // Start one level below the smallest block that holds every row.
    int level = whole;
    // Finds the lowest level at which the first and last rowid share a block; all rows lie in that
    // block.
    for (int l : levels) {
        if ((m_first >> l) == (m_last >> l)) {
            level = l;
            break;
        }
    }
    if (level == 8) {
        leaf = m_first >> 8;
        return QSqlError();
    }
    // The children of block b at one level are blocks b * 256 to b * 256 + 255 one level down.
    qint64 lo = level == whole ? minRowid : (m_first >> level) * 256;
    qint64 hi = level == whole ? maxRowid : lo + 255;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT block, acc - n FROM (SELECT block, n, sum(n) OVER (ORDER BY block ROWS "
                                  "UNBOUNDED PRECEDING) AS acc FROM d_count WHERE level = ? AND block BETWEEN ? AND ?) "
                                  "WHERE acc > ? LIMIT 1")))
        return q.lastError();
    // At each level it takes the first child whose running sum passes m: with children 5 (n 200)
    // and 6 (n 256) and m = 300, block 6 is chosen and m becomes 100.
    for (level -= 8; level >= 8; level -= 8) {
        q.addBindValue(level);
        q.addBindValue(lo);
        q.addBindValue(hi);
        q.addBindValue(m);
        if (!q.exec())
            return q.lastError();
        if (!q.next()) {
            if (q.lastError().isValid())
                return q.lastError();
            // No block is found when m is not below the counted rows, that is when d_count and
            // d_dict disagree.
            return QSqlError(QString(), QStringLiteral("d_count 与 d_dict 的行数不符"), QSqlError::UnknownError);
        }
        const qint64 b = q.value(0).toLongLong();
        m -= q.value(1).toLongLong();
        lo = b * 256;
        hi = lo + 255;
        leaf = b;
    }
    return QSqlError();
}

QSqlError RowIndex::selectRowsFrom(QSqlQuery &q, qint64 m, int n) const
{
    qint64 from = 0;
    qint64 offset = m;
    // Three ways to find the start: the index, plain arithmetic when the rowids have no gaps, or a
    // scan from the smallest rowid with OFFSET m.
    if (m_indexed) {
        qint64 leaf = 0;
        if (const QSqlError error = leafOf(offset, leaf); error.isValid())
            return error;
        from = leaf * 256;
    } else if (m_count > 0 && m_last - m_first + 1 == m_count) {
        // No gaps in the rowids: row m is rowid first + m.
        from = m_first + m;
        offset = 0;
    } else {
        from = minRowid;
    }
    if (!q.prepare(QStringLiteral("SELECT rowid, d_name, d_china FROM d_dict WHERE rowid >= ? ORDER BY rowid "
                                  "LIMIT ? OFFSET ?")))
        return q.lastError();
    q.addBindValue(from);
    q.addBindValue(n);
    q.addBindValue(offset);
    return q.exec() ? QSqlError() : q.lastError();
}

QSqlError RowIndex::rowsBefore(qint64 rowid, qint64 &rows) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!m_indexed) {
        if (!q.prepare(QStringLiteral("SELECT count(*) FROM d_dict WHERE rowid < ?")))
            return q.lastError();
        q.addBindValue(rowid);
    } else {
        // The rows of its own block before it, and of the blocks before its
        // block within each block above.
        QString sql = QStringLiteral("SELECT (SELECT count(*) FROM d_dict WHERE rowid >= ? AND rowid < ?)");
        for (int i = 0; i < int(std::size(levels)); ++i)
            sql += QStringLiteral(" + (SELECT coalesce(sum(n), 0) FROM d_count WHERE level = ? AND block >= ? AND block < ?)");
        if (!q.prepare(sql))
            return q.lastError();
        q.addBindValue((rowid >> 8) * 256);
        q.addBindValue(rowid);
        for (int level : levels) {
            q.addBindValue(level);
            // Level 56 has no parent block to stay within, so its range starts at the smallest
            // rowid.
            q.addBindValue(level == 56 ? minRowid : (rowid >> (level + 8)) * 256);
            q.addBindValue(rowid >> level);
        }
    }
    if (!q.exec() || !q.next())
        return q.lastError();
    rows = q.value(0).toLongLong();
    return QSqlError();
}

QSqlError buildRowIndex(const QSqlDatabase &db)
{
    QStringList keys;
    QSqlError error;
    if (!uniqueKeyConditions(db, keys, error))
        return error.isValid() ? error
                               : QSqlError(QString(), QStringLiteral("d_dict 的唯一索引含有表达式"),
                                           QSqlError::UnknownError);
    QSqlQuery q(db);
    // Old triggers go first, whatever keys they were made for, before d_count is made again.
    for (const QString &name : triggerNames) {
        if (!run(q, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name), error))
            return error;
    }
    if (!run(q, QStringLiteral("DROP TABLE IF EXISTS d_count"), error) || !run(q, tableSql, error)
        || !run(q, QStringLiteral("INSERT INTO d_count (level, block, n) SELECT 8, rowid >> 8, count(*) FROM d_dict "
                                  "GROUP BY rowid >> 8"),
                error))
        return error;
    // Each level is summed from the one below it: block 273 at level 8 adds to block 1 at level
    // 16.
    for (int level : levels) {
        if (level > 8
            && !run(q, QStringLiteral("INSERT INTO d_count (level, block, n) SELECT %1, block >> 8, sum(n) "
                                      "FROM d_count WHERE level = %2 GROUP BY block >> 8")
                           .arg(level)
                           .arg(level - 8),
                    error))
            return error;
    }
    // Level 64 gets its row even for an empty table, so read always finds a total.
    if (!run(q, QStringLiteral("INSERT INTO d_count (level, block, n) SELECT 64, 0, count(*) FROM d_dict"), error))
        return error;
    const QHash<QString, QString> triggers = triggerSql(keys);
    for (const QString &name : triggerNames) {
        if (!run(q, triggers.value(name), error))
            return error;
    }
    return QSqlError();
}

// True when the index is there or has been made; false leaves callers reading by scans.
bool ensureRowIndex(const QSqlDatabase &db)
{
    QSqlError error;
    bool keyed = false;
    if (intact(db, keyed, error))
        return true;
    if (!keyed || error.isValid())
        return false;
    QSqlQuery q(db);
    // The write lock is taken before building, so d_dict cannot change between the counting and
    // the commit; on a read-only or busy bank this fails and nothing is built.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    if (!buildRowIndex(db).isValid() && q.exec(QStringLiteral("COMMIT")))
        return true;
    // Undoes a partial build or a failed commit, leaving the bank as it was.
    q.exec(QStringLiteral("ROLLBACK"));
    return false;
}

} // namespace wordstore
