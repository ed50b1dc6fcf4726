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
    if (!QStringView(text).isValidUtf16())
        throw StoreError(QStringLiteral("%1：文字中有不成对的 UTF-16 代理字符，无法照原样保存。").arg(failed));
}

} // namespace

WordModel::WordModel(WordTable &table, const Connection &connection, const RowIndex &index)
    : m_table(table), m_connection(connection), m_index(index), m_rows(int(qMin<qint64>(index.count(), INT_MAX)))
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
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("d_name") : QStringLiteral("d_china");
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
    if (m_changing || readPage(number).isValid())
        return nullptr;
    return &m_pages.back();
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
    QSqlError error;
    const bool gapFree = m_index.count() > 0 && m_index.lastRowid() - m_index.count() + 1 == m_index.firstRowid();
    if (m_index.indexed() || gapFree) {
        // The page's first row found through the index: no row counted off.
        error = m_index.selectRowsFrom(q, start, n);
    } else {
        // A bank that cannot hold the index: go on from the last rowid of
        // the page before ...
        bool prepared;
        if (before && before->rows.size() == pageRows) {
            prepared = q.prepare(columns + QStringLiteral("WHERE rowid > ? ORDER BY rowid LIMIT ?"));
            q.addBindValue(before->rows.last().rowid);
            q.addBindValue(n);
        } else if (after && !after->rows.isEmpty() && after->rows.size() == pageSize(number + 1)) {
            // ... or back from the first of the page after,
            prepared = q.prepare(columns + QStringLiteral("WHERE rowid < ? ORDER BY rowid DESC LIMIT ?"));
            q.addBindValue(after->rows.first().rowid);
            q.addBindValue(n);
            backwards = true;
        } else if (m_rows - (start + n) < start) {
            // or count the rows off from whichever end is nearer.
            prepared = q.prepare(columns + QStringLiteral("ORDER BY rowid DESC LIMIT ? OFFSET ?"));
            q.addBindValue(n);
            q.addBindValue(m_rows - (start + n));
            backwards = true;
        } else {
            prepared = q.prepare(columns + QStringLiteral("ORDER BY rowid LIMIT ? OFFSET ?"));
            q.addBindValue(n);
            q.addBindValue(start);
        }
        if (!prepared || !q.exec())
            error = q.lastError();
    }
    if (error.isValid())
        return error;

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

    if (m_pages.size() >= size_t(cachedPages)) {
        m_pages.erase(std::min_element(m_pages.begin(), m_pages.end(),
                                       [](const Page &a, const Page &b) { return a.used < b.used; }));
    }
    m_pages.push_back(std::move(page));
    return QSqlError();
}

qint64 WordModel::rowidAt(int row) const
{
    if (row < 0 || row >= m_rows)
        return -1;
    const Page *p = page(row / pageRows);
    const int at = row % pageRows;
    return p && at < p->rows.size() ? p->rows[at].rowid : -1;
}

void WordModel::showRows(const RowIndex &rows, const QList<int> &removed)
{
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
    m_index = rows;
    const int count = int(qMin<qint64>(rows.count(), INT_MAX));
    if (count > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, count - 1);
        m_rows = count;
        endInsertRows();
    } else if (count < m_rows) {
        beginRemoveRows(QModelIndex(), count, m_rows - 1);
        m_rows = count;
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
    m_connection = std::make_unique<Connection>(path);
    // A bank made elsewhere gets its row index now; one that cannot be
    // written is counted instead.
    ensureRowIndex(m_connection->database());
    RowIndex index;
    QSqlError error = index.read(m_connection->database());
    if (!error.isValid()) {
        m_model.reset(new WordModel(*this, *m_connection, index));
        // The grid shows the first rows at once: rows that cannot be read
        // are reported now, with the file.
        if (m_model->rowCount() > 0)
            error = m_model->readPage(0);
    }
    if (error.isValid()) {
        close();
        throw StoreError(QStringLiteral("无法读取词库“%1”：%2。").arg(m_path, causeOf(error)));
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

void WordTable::write(const std::function<QSqlError(QSqlQuery &)> &change, const QString &failed,
                      const QString &word, const QList<int> &removed)
{
    requireOpen(failed);
    QSqlError error;
    RowIndex index;
    if (!m_connection->exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        error = m_connection->lastError();
    } else {
        {
            QSqlQuery q(m_connection->database());
            error = change(q);
        }
        if (!error.isValid())
            error = index.read(m_connection->database());
        if (!error.isValid() && !m_connection->exec(QStringLiteral("COMMIT")))
            error = m_connection->lastError();
    }
    if (!error.isValid()) {
        m_model->showRows(index, removed);
        return;
    }

    m_connection->exec(QStringLiteral("ROLLBACK"));
    if (const QSqlError reread = index.read(m_connection->database()); reread.isValid()) {
        m_model->showRows(m_model->rowIndex());
        throw StoreError(QStringLiteral("%1：%2；之后也无法重新读取词库：%3。")
                             .arg(failed, causeOf(error), causeOf(reread)));
    }
    m_model->showRows(index);
    throwWriteError(error, failed, word);
}

int WordTable::addWord(const QString &word, const QString &china)
{
    const QString failed = QStringLiteral("单词“%1”没有添加到词库“%2”").arg(shortened(word), m_path);
    requireOpen(failed);
    requireWholeCharacters(word, failed);
    requireWholeCharacters(china, failed);
    qint64 rowid = 0;
    write(
        [&](QSqlQuery &q) {
            if (!q.prepare(QStringLiteral("INSERT INTO d_dict (d_name, d_china) VALUES (?, ?)")))
                return q.lastError();
            q.addBindValue(asText(word));
            q.addBindValue(asText(china));
            if (!q.exec())
                return q.lastError();
            rowid = q.lastInsertId().toLongLong();
            return QSqlError();
        },
        failed, asText(word));
    // The new row comes last in rowid order, unless the largest rowid was
    // taken and SQLite had to pick an unused one.
    const RowIndex &index = m_model->rowIndex();
    if (rowid >= index.lastRowid())
        return m_model->rowCount() - 1;
    qint64 before = 0;
    if (const QSqlError error = index.rowsBefore(rowid, before); error.isValid())
        return m_model->rowCount() - 1;
    return int(qMin<qint64>(before, m_model->rowCount() - 1));
}

void WordTable::setText(const QModelIndex &index, const QString &text)
{
    const QString failed = QStringLiteral("“%1”没有保存到词库“%2”").arg(shortened(text), m_path);
    requireOpen(failed);
    const qint64 rowid = index.model() == m_model.get() ? m_model->rowidAt(index.row()) : -1;
    if (rowid < 0 || index.column() < 0 || index.column() >= m_model->columnCount())
        throw StoreError(QStringLiteral("%1：表格中没有这个位置。").arg(failed));
    requireWholeCharacters(text, failed);
    const bool isWord = index.column() == 0;
    write(
        [&](QSqlQuery &q) {
            // The column's name comes from here, never from outside.
            if (!q.prepare(isWord ? QStringLiteral("UPDATE d_dict SET d_name = ? WHERE rowid = ?")
                                  : QStringLiteral("UPDATE d_dict SET d_china = ? WHERE rowid = ?")))
                return q.lastError();
            q.addBindValue(asText(text));
            q.addBindValue(rowid);
            return q.exec() ? QSqlError() : q.lastError();
        },
        failed, isWord ? asText(text) : QString());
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
    for (int row : sorted) {
        const qint64 rowid = m_model->rowidAt(row);
        if (rowid < 0)
            throw StoreError(QStringLiteral("%1：表格中没有这个位置。").arg(failed));
        rowids.append(rowid);
    }
    write(
        [&](QSqlQuery &q) {
            if (!q.prepare(QStringLiteral("DELETE FROM d_dict WHERE rowid = ?")))
                return q.lastError();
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
