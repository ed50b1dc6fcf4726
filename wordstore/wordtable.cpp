/*
 * Edits the bank through a Qt table model that reads d_dict lazily in fixed-size pages. WordTable
 * owns the Connection and the WordModel. Each edit goes through write(), which makes its change in
 * one immediate transaction, rereads the span and has the model show it, which drops every cached
 * page. WordModel keeps the row count and a few pages keyed by page number, evicting the least
 * recently used one. A page is found by rowid arithmetic when rowids are contiguous; otherwise it
 * is found from a neighbouring cached page or by an offset from the nearer end.
 */
#include "wordstore/wordtable.h"

#include "wordstore/connection.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>
#include <climits>

namespace wordstore {

namespace {

// SQLite reads UTF-16 in pairs: a surrogate without its partner would swallow
// the character after it. Such text cannot be stored as it stands.
void requireWholeCharacters(const QString &text, const QString &failed)
{
    // The check runs before any transaction, so such text never reaches SQLite.
    if (!QStringView(text).isValidUtf16())
        throw StoreError(QStringLiteral("%1：文字中有不成对的 UTF-16 代理字符，无法照原样保存。").arg(failed));
}

// Whether d_dict has a unique index on d_name alone that ignores letter case
// as the store's own schema makes it; then SQLite itself refuses a held word.
bool refusesHeldWords(const QSqlDatabase &db, QSqlError &error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Matches an index that is unique and not partial, with exactly one key column, where that
    // column is d_name with NOCASE collation. The names themselves are compared case-insensitively
    // in the query.
    if (!q.exec(QStringLiteral(
            "SELECT 1 FROM pragma_index_list('d_dict') AS i WHERE i.\"unique\" = 1 AND i.partial = 0 "
            "AND (SELECT count(*) FROM pragma_index_xinfo(i.name) WHERE key = 1) = 1 "
            "AND EXISTS (SELECT 1 FROM pragma_index_xinfo(i.name) WHERE key = 1 "
            "AND name = 'd_name' COLLATE NOCASE AND coll = 'NOCASE' COLLATE NOCASE) LIMIT 1"))) {
        error = q.lastError();
        return false;
    }
    const bool found = q.next();
    error = q.lastError();
    return found;
}

void requireNoNul(const QString &word, const QString &china, const QString &failed)
{
    if (const QString why = nulRefusal(word, china); !why.isEmpty())
        // The quoted text shows its NUL, which would end the message early.
        throw StoreError(QStringLiteral("%1：%2。").arg(QString(failed).replace(QChar(0), QChar(0x2400)), why));
}

} // namespace

WordModel::WordModel(WordTable &table, const Connection &connection, const RowSpan &span)
    : m_table(table), m_connection(connection), m_span(span), m_rows(int(qMin<qint64>(span.count, INT_MAX)))
{
}

int WordModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int WordModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant WordModel::data(const QModelIndex &index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() || index.row() >= m_rows)
        return QVariant();
    // Row r is entry r % pageRows of page r / pageRows. Reading it may load that page and evict
    // another one.
    const Page *p = page(index.row() / pageRows);
    const int at = index.row() % pageRows;
    // A page comes up short only when another program deleted rows meanwhile.
    if (!p || at >= p->rows.size())
        return QVariant();
    const Row &row = p->rows[at];
    return index.column() == 0 ? row.name : row.china;
}

QVariant WordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Captions for the user; the columns stay d_name and d_china.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("单词") : QStringLiteral("中文翻译");
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags WordModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

bool WordModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return false;
    try {
        // A refused edit returns false, so the view keeps the old text. The StoreError's message
        // goes no further than this.
        m_table.setText(index, value.toString());
    } catch (const StoreError &) {
        return false;
    }
    return true;
}

int WordModel::cachedRows() const
{
    int rows = 0;
    for (const Page &p : m_pages)
        rows += p.rows.size();
    return rows;
}

int WordModel::pageSize(int number) const
{
    // Every page is full except the last. Say pageRows is 256 and m_rows is 1000: page 3 holds
    // 1000 - 768 = 232 rows, and page 4 holds 0.
    return int(qBound(qint64(0), m_rows - qint64(number) * pageRows, qint64(pageRows)));
}

WordModel::Page *WordModel::cached(int number) const
{
    for (Page &p : m_pages) {
        if (p.number == number)
            return &p;
    }
    return nullptr;
}

const WordModel::Page *WordModel::page(int number) const
{
    if (Page *p = cached(number)) {
        p->used = ++m_uses;
        return p;
    }
    // While the rows change, the views hear of it before the count is new.
    if (m_changing)
        return nullptr;
    if (const QSqlError error = readPage(number); error.isValid()) {
        pageUnreadable(number, error);
        return nullptr;
    }
    return &m_pages.back();
}

void WordModel::pageUnreadable(int number, const QSqlError &error) const
{
    // Only the first failed read is reported by this model, so a view repainting many blank rows
    // does not send one message per page.
    if (m_readFailureSent)
        return;
    m_readFailureSent = true;
    // Rows are shown 1-based. With pageRows 256, page 2 covers rows 513 to 768.
    const qint64 first = qint64(number) * pageRows + 1;
    emit const_cast<WordModel *>(this)->readFailed(
        QStringLiteral("无法读取词库“%1”的第 %2 至 %3 行：%4。这些行显示为空白。")
            .arg(m_connection.shownPath(), QString::number(first),
                 QString::number(first + pageSize(number) - 1), causeOf(error)));
}

QSqlError WordModel::readPage(int number) const
{
    static const QString columns = QStringLiteral("SELECT rowid, d_name, d_china FROM d_dict ");
    const qint64 start = qint64(number) * pageRows;
    const int n = pageSize(number);
    const Page *before = cached(number - 1);
    const Page *after = cached(number + 1);
    QSqlQuery q(m_connection.database());
    q.setForwardOnly(true);
    bool backwards = false;
    bool prepared;
    if (m_span.gapFree()) {
        prepared = prepareRowsFrom(q, m_span, start, n);
    } else if (before && before->rows.size() == pageRows) {
        // Gaps: go on from the last rowid of the page before ...
        prepared = q.prepare(columns + QStringLiteral("WHERE rowid > ? ORDER BY rowid LIMIT ?"));
        // Only a full previous page is used. A short page ends before its real last row, and going
        // on after it would skip rows.
        q.addBindValue(before->rows.last().rowid);
        q.addBindValue(n);
    } else if (after && !after->rows.isEmpty() && after->rows.size() == pageSize(number + 1)) {
        // ... or back from the first of the page after,
        prepared = q.prepare(columns + QStringLiteral("WHERE rowid < ? ORDER BY rowid DESC LIMIT ?"));
        // The page after must hold exactly its expected size, so its first rowid directly follows
        // this page's last row. These rows are read descending and reversed below.
        q.addBindValue(after->rows.first().rowid);
        q.addBindValue(n);
        backwards = true;
    } else if (m_rows - (start + n) < start) {
        // or count the rows off from whichever end is nearer.
        prepared = q.prepare(columns + QStringLiteral("ORDER BY rowid DESC LIMIT ? OFFSET ?"));
        // The rows after this page number m_rows - (start + n). Say there are 1000 rows and
        // pageRows is 256, and no neighbouring page serves: page 3 (start 768, n 232) has 0 rows
        // after it and 768 before, so it is read backwards with OFFSET 0.
        q.addBindValue(n);
        q.addBindValue(m_rows - (start + n));
        backwards = true;
    } else {
        // Nearer the front: skip start rows from the first. prepareRowsFrom falls back to OFFSET
        // here because the rowids have gaps.
        prepared = prepareRowsFrom(q, m_span, start, n);
    }
    if (!prepared || !q.exec())
        return q.lastError();

    Page page;
    page.number = number;
    page.used = ++m_uses;
    page.rows.reserve(n);
    while (q.next())
        page.rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    if (q.lastError().isValid())
        return q.lastError();
    if (backwards)
        std::reverse(page.rows.begin(), page.rows.end());

    // The cache holds at most cachedPages pages, and the least recently used one goes. The page
    // just read is appended, which is why page() returns m_pages.back().
    if (m_pages.size() >= size_t(cachedPages)) {
        m_pages.erase(std::min_element(m_pages.begin(), m_pages.end(),
                                       [](const Page &a, const Page &b) { return a.used < b.used; }));
    }
    m_pages.push_back(std::move(page));
    return QSqlError();
}

qint64 WordModel::rowidAt(int row) const
{
    // -1 means no row: the position is out of range, its page could not be read, or the page came
    // up short after rows vanished.
    if (row < 0 || row >= m_rows)
        return -1;
    const Page *p = page(row / pageRows);
    const int at = row % pageRows;
    return p && at < p->rows.size() ? p->rows[at].rowid : -1;
}

void WordModel::showSpan(const RowSpan &span, const QList<int> &removed)
{
    // m_changing stops page() from reading while the views react to the removals below. During
    // that time m_rows and the bank do not yet agree.
    m_changing = true;
    m_pages.clear();
    // The deleted rows, from the last up, a run of neighbours at a time.
    for (int last = removed.size() - 1; last >= 0;) {
        int first = last;
        while (first > 0 && removed[first - 1] == removed[first] - 1)
            --first;
        beginRemoveRows(QModelIndex(), removed[first], removed[last]);
        m_rows -= last - first + 1;
        endRemoveRows();
        last = first - 1;
    }
    // Rows that other programs added or deleted meanwhile: at the end.
    m_span = span;
    const int rows = int(qMin<qint64>(span.count, INT_MAX));
    // After the removals, any count still differing from the span is put right at the end of the
    // table, since where other programs changed rows is not known.
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    m_pages.clear();
    m_changing = false;
    // Every row is read again when it is shown.
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

WordTable::WordTable() : m_path(QFileInfo(fileName()).absoluteFilePath()) {}

WordTable::WordTable(const QString &path)
{
    open(path);
}

void WordTable::open(const QString &path)
{
    close();
    m_path = QFileInfo(path).absoluteFilePath();
    // The connection uses the path as given, while m_path holds the absolute form used in
    // messages.
    m_connection = std::make_unique<Connection>(path);
    RowSpan span;
    QSqlError error = readRowSpan(m_connection->database(), span);
    if (!error.isValid())
        m_checkHeldWords = !refusesHeldWords(m_connection->database(), error);
    if (!error.isValid()) {
        m_model.reset(new WordModel(*this, *m_connection, span));
        // The grid shows the first rows at once: rows that cannot be read
        // are reported now, with the file.
        if (m_model->rowCount() > 0)
            error = m_model->readPage(0);
    }
    if (error.isValid()) {
        const QString cause = m_connection->causeOf(error);
        close();
        throw StoreError(QStringLiteral("无法读取词库“%1”：%2。").arg(m_path, cause));
    }
}

WordTable::~WordTable()
{
    close();
}

void WordTable::close()
{
    m_model.reset();
    m_connection.reset();
}

WordModel *WordTable::model() const
{
    return m_model.get();
}

void WordTable::requireOpen(const QString &failed) const
{
    if (!isOpen())
        throw StoreError(QStringLiteral("%1：词库没有打开。").arg(failed));
}

void WordTable::throwNoRow(int row, const QString &failed) const
{
    // Rereading the row's page tells whether the row is missing because a read failed. If so, that
    // read error is given as the cause.
    const QSqlError error =
        row >= 0 && row < m_model->rowCount() ? m_model->readPage(row / WordModel::pageRows) : QSqlError();
    throw StoreError(QStringLiteral("%1：%2。")
                         .arg(failed, error.isValid() ? causeOf(error) : QStringLiteral("表格中没有这个位置")));
}

QSqlError WordTable::refuseHeldWord(QSqlQuery &q, const QString &word, qint64 rowid) const
{
    if (!m_checkHeldWords)
        return QSqlError();
    // Leaving out the row being renamed lets a word change only its letter case.
    if (!q.prepare(QStringLiteral("SELECT 1 FROM d_dict WHERE d_name = ? COLLATE NOCASE AND rowid <> ? LIMIT 1")))
        return q.lastError();
    q.addBindValue(asText(word));
    q.addBindValue(rowid);
    if (!q.exec())
        return q.lastError();
    if (q.next()) // as SQLite reports a taken unique key
        return QSqlError(QString(), QStringLiteral("UNIQUE constraint failed: d_dict.d_name"),
                         QSqlError::StatementError, QStringLiteral("2067"));
    return q.lastError();
}

void WordTable::write(const std::function<QSqlError(QSqlQuery &)> &change, const QString &failed,
                      const QString &word, const QList<int> &removed)
{
    requireOpen(failed);
    QSqlError error;
    RowSpan span;
    // BEGIN IMMEDIATE takes the write lock at the start, so a busy bank fails here before change()
    // runs.
    if (!m_connection->exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        error = m_connection->lastError();
    } else {
        {
            QSqlQuery q(m_connection->database());
            error = change(q);
        }
        if (!error.isValid())
            error = readRowSpan(m_connection->database(), span);
        if (!error.isValid() && !m_connection->exec(QStringLiteral("COMMIT")))
            error = m_connection->lastError();
    }
    if (!error.isValid()) {
        m_model->showSpan(span, removed);
        return;
    }

    // After any failure, the transaction is rolled back and the span reread. The model must match
    // the bank as it now is, including other programs' changes.
    m_connection->exec(QStringLiteral("ROLLBACK"));
    if (const QSqlError reread = readRowSpan(m_connection->database(), span); reread.isValid()) {
        // With no fresh span, the model shows its old span again, which still drops every cached
        // page.
        m_model->showSpan(m_model->span());
        throw StoreError(QStringLiteral("%1：%2；之后也无法重新读取词库：%3。")
                             .arg(failed, m_connection->causeOf(error), m_connection->causeOf(reread)));
    }
    m_model->showSpan(span);
    m_connection->throwWriteError(error, failed, word);
}

int WordTable::addWord(const QString &word, const QString &china)
{
    const QString failed = QStringLiteral("单词“%1”没有添加到词库“%2”").arg(shortened(word), m_path);
    requireOpen(failed);
    requireWholeCharacters(word, failed);
    requireWholeCharacters(china, failed);
    requireNoNul(word, china, failed);
    qint64 after = 0;
    write(
        [&](QSqlQuery &q) {
            if (const QSqlError held = refuseHeldWord(q, word, -1); held.isValid())
                return held;
            if (!q.prepare(QStringLiteral("INSERT INTO d_dict (d_name, d_china) VALUES (?, ?)")))
                return q.lastError();
            q.addBindValue(asText(word));
            q.addBindValue(asText(china));
            if (!q.exec())
                return q.lastError();
            const QVariant rowid = q.lastInsertId();
            // The new row comes last in rowid order, unless the largest rowid
            // was taken and SQLite had to pick an unused one.
            if (!q.prepare(QStringLiteral("SELECT count(*) FROM d_dict WHERE rowid > ?")))
                return q.lastError();
            q.addBindValue(rowid);
            if (!q.exec() || !q.next())
                return q.lastError();
            after = q.value(0).toLongLong();
            return QSqlError();
        },
        failed, asText(word));
    // The new row's position counts back from the end. With 50 rows after the insert and 0 rows
    // after the new one, it is row 49; with 2 after it, row 47.
    return m_model->rowCount() - 1 - int(after);
}

void WordTable::setText(const QModelIndex &index, const QString &text)
{
    const QString failed = QStringLiteral("“%1”没有保存到词库“%2”").arg(shortened(text), m_path);
    requireOpen(failed);
    // The index must come from this table's model, because its row is turned into a rowid through
    // that model's pages.
    if (index.model() != m_model.get() || index.column() < 0 || index.column() >= m_model->columnCount())
        throw StoreError(QStringLiteral("%1：表格中没有这个位置。").arg(failed));
    requireWholeCharacters(text, failed);
    requireNoNul(text, QString(), failed);
    // The rowid is taken before writing. A row deleted elsewhere since then shows up as no row
    // updated.
    const qint64 rowid = m_model->rowidAt(index.row());
    if (rowid < 0)
        throwNoRow(index.row(), failed);
    const bool isWord = index.column() == 0;
    bool gone = false;
    try {
        write(
            [&](QSqlQuery &q) {
                if (isWord) {
                    if (const QSqlError held = refuseHeldWord(q, text, rowid); held.isValid())
                        return held;
                }
                // The column's name comes from here, never from outside.
                if (!q.prepare(isWord ? QStringLiteral("UPDATE d_dict SET d_name = ? WHERE rowid = ?")
                                      : QStringLiteral("UPDATE d_dict SET d_china = ? WHERE rowid = ?")))
                    return q.lastError();
                q.addBindValue(asText(text));
                q.addBindValue(rowid);
                if (!q.exec())
                    return q.lastError();
                // No row changed: another program deleted it since it was read.
                gone = q.numRowsAffected() == 0;
                return gone ? QSqlError(QString(), QStringLiteral("no such row"), QSqlError::StatementError)
                            : QSqlError();
            },
            failed, isWord ? asText(text) : QString());
    } catch (const StoreError &) {
        // gone is set only when the UPDATE ran and touched nothing, so this message replaces the
        // general one just for a vanished row.
        if (gone)
            throw StoreError(QStringLiteral("%1：这一行已不在词库中，可能已被另一个程序删除。").arg(failed));
        throw;
    }
}

void WordTable::removeRows(const QList<int> &rows)
{
    const QString failed = QStringLiteral("单词没有从词库“%1”中删除").arg(m_path);
    requireOpen(failed);
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QList<qint64> rowids;
    rowids.reserve(sorted.size());
    // Every rowid is looked up before the transaction, so a missing row refuses the whole removal
    // with nothing deleted.
    for (int row : sorted) {
        const qint64 rowid = m_model->rowidAt(row);
        if (rowid < 0)
            throwNoRow(row, failed);
        rowids.append(rowid);
    }
    write(
        [&](QSqlQuery &q) {
            if (!q.prepare(QStringLiteral("DELETE FROM d_dict WHERE rowid = ?")))
                return q.lastError();
            // If any delete fails, change() ends with its error, and write() rolls back the
            // deletes made before it.
            for (qint64 rowid : rowids) {
                q.addBindValue(rowid);
                if (!q.exec())
                    return q.lastError();
            }
            return QSqlError();
        },
        failed, QString(), sorted);
}

} // namespace wordstore
