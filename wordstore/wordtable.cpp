#include "wordstore/wordtable.h"

#include "wordstore/connection.h"

#include <QFileInfo>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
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

// d_dict in rowid order, keyed by d_name (unique, letter case aside) for
// updates and deletions. Changes wait in the model until WordTable stores them.
class WordModel : public QSqlTableModel {
public:
    explicit WordModel(const QSqlDatabase &db) : QSqlTableModel(nullptr, db)
    {
        setEditStrategy(OnManualSubmit);
        setTable(QStringLiteral("d_dict"));
        setKey();
    }

    QString selectStatement() const override
    {
        return QStringLiteral("SELECT d_name, d_china FROM d_dict ORDER BY rowid");
    }

    bool select() override
    {
        const bool ok = QSqlTableModel::select();
        setKey(); // a failed select drops it
        return ok;
    }

private:
    void setKey()
    {
        QSqlIndex key(QString(), QStringLiteral("d_name"));
        key.append(QSqlField(QStringLiteral("d_name"), QMetaType(QMetaType::QString),
                             QStringLiteral("d_dict")));
        setPrimaryKey(key);
    }
};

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
    m_model = std::make_unique<WordModel>(m_connection->database());
    if (!m_model->select()) {
        const QSqlError error = m_model->lastError();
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

QSqlTableModel *WordTable::model() const
{
    return m_model.get();
}

void WordTable::requireOpen(const QString &failed) const
{
    if (!isOpen())
        throw StoreError(QStringLiteral("%1：词库没有打开。").arg(failed));
}

void WordTable::fetchTo(int rows)
{
    while (m_model->rowCount() < rows && m_model->canFetchMore())
        m_model->fetchMore();
}

void WordTable::write(const std::function<bool()> &stage, const QString &failed, const QString &word)
{
    requireOpen(failed);
    const int fetched = m_model->rowCount();
    if (!stage()) {
        m_model->revertAll();
        throw StoreError(QStringLiteral("%1：表格中没有这个位置。").arg(failed));
    }
    // The model's unfinished read would pin the write to an old snapshot.
    m_model->query().finish();
    QSqlError error;
    if (!m_connection->exec(QStringLiteral("BEGIN IMMEDIATE")))
        error = m_connection->lastError();
    else if (!m_model->submitAll()) // reads the table afresh on success
        error = m_model->lastError();
    else if (!m_connection->exec(QStringLiteral("COMMIT")))
        error = m_connection->lastError();

    if (error.isValid()) {
        m_model->revertAll();
        m_connection->exec(QStringLiteral("ROLLBACK"));
        if (!m_model->select()) {
            throw StoreError(QStringLiteral("%1：%2；之后也无法重新读取词库：%3。")
                                 .arg(failed, causeOf(error), causeOf(m_model->lastError())));
        }
    }
    fetchTo(fetched);
    if (error.isValid())
        throwWriteError(error, failed, word);
}

int WordTable::addWord(const QString &word, const QString &china)
{
    const QString failed = QStringLiteral("单词“%1”没有添加到词库“%2”").arg(word, m_path);
    requireOpen(failed);
    requireWholeCharacters(word, failed);
    requireWholeCharacters(china, failed);
    QSqlRecord record = m_model->record();
    record.setValue(QStringLiteral("d_name"), asText(word));
    record.setValue(QStringLiteral("d_china"), asText(china));
    write([&] { return m_model->insertRecord(-1, record); }, failed, asText(word));

    // A new row comes last in rowid order.
    fetchTo(INT_MAX);
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        if (m_model->index(row, 0).data().toString() == word)
            return row;
    }
    return -1;
}

void WordTable::setText(const QModelIndex &index, const QString &text)
{
    const QString failed = QStringLiteral("“%1”没有保存到词库“%2”").arg(text, m_path);
    requireOpen(failed);
    if (index.model() != m_model.get())
        throw StoreError(QStringLiteral("%1：表格中没有这个位置。").arg(failed));
    requireWholeCharacters(text, failed);
    const bool isWord = m_model->record().fieldName(index.column()) == QLatin1String("d_name");
    write([&] { return m_model->setData(index, asText(text)); }, failed,
          isWord ? asText(text) : QString());
}

void WordTable::removeRows(const QList<int> &rows)
{
    const QString failed = QStringLiteral("单词没有从词库“%1”中删除").arg(m_path);
    write(
        [&] {
            for (int row : rows) {
                if (!m_model->removeRows(row, 1))
                    return false;
            }
            return true;
        },
        failed);
}

} // namespace wordstore
