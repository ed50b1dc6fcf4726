#include "wordstore/connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>
#include <atomic>

namespace wordstore {

namespace {

// SQLite's result codes that the messages tell apart (primary codes, and the
// extended ones for a taken unique or primary key).
enum : int {
    Perm = 3,
    Busy = 5,
    Locked = 6,
    NoMem = 7,
    ReadOnly = 8,
    IoErr = 10,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    Constraint = 19,
    Auth = 23,
    NotADb = 26,
    ConstraintPrimaryKey = 1555,
    ConstraintNotNull = 1299,
    ConstraintUnique = 2067,
};

int codeOf(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : -1;
}

// A little longer than a quiz turn or an add of the other copy ever holds its lock.
constexpr int busyTimeoutMs = 5000;

} // namespace

QString fileName()
{
    return QStringLiteral("ecdict.mdb");
}

QString newConnectionName()
{
    static std::atomic<quint64> serial{0};
    return QStringLiteral("wordstore-%1").arg(++serial);
}

QString asText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QString causeOf(const QSqlError &error)
{
    const int code = codeOf(error);
    switch (code & 0xff) {
    case Perm:
    case Auth:
        return QStringLiteral("没有访问词库文件的权限");
    case Busy:
    case Locked:
        return QStringLiteral("词库正被另一个程序使用（数据库已锁定），请稍后再试");
    case NoMem:
        return QStringLiteral("内存不足");
    case ReadOnly:
        return QStringLiteral("词库文件是只读的，不能写入");
    case IoErr:
        return QStringLiteral("读写磁盘时出错");
    case Corrupt:
    case NotADb:
        return QStringLiteral("词库文件已损坏");
    case Full:
        return QStringLiteral("磁盘已满");
    case CantOpen:
        return QStringLiteral("无法打开词库文件");
    case Constraint:
        if (code == ConstraintNotNull)
            return QStringLiteral("词库不接受空值（NULL）");
        return QStringLiteral("词库拒绝了这个值（%1）").arg(error.databaseText());
    default:
        break;
    }
    const QString detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return QStringLiteral("数据库出错（%1）").arg(detail);
}

bool isDuplicate(const QSqlError &error)
{
    const int code = codeOf(error);
    return code == ConstraintUnique || code == ConstraintPrimaryKey;
}

void throwWriteError(const QSqlError &error, const QString &failed, const QString &word)
{
    if (!word.isNull() && isDuplicate(error))
        throw DuplicateWord(QStringLiteral("%1：词库中已有单词“%2”。").arg(failed, word), word);
    throw StoreError(QStringLiteral("%1：%2。").arg(failed, causeOf(error)));
}

Connection::Connection(const QString &path)
    : m_shownPath(QFileInfo(path).absoluteFilePath())
{
    auto fail = [this](const QString &cause) {
        if (!m_name.isEmpty()) {
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
        }
        throw StoreError(QStringLiteral("无法打开词库文件“%1”：%2。").arg(m_shownPath, cause));
    };

    // Look at the file first: SQLite would make a database of a missing or
    // empty file, and says nothing clear about a file of another kind.
    const QFileInfo info(path);
    if (!info.exists())
        fail(QStringLiteral("文件不存在"));
    if (info.isDir())
        fail(QStringLiteral("这是一个文件夹，不是词库文件"));
    if (!info.isFile())
        fail(QStringLiteral("这不是一个普通文件"));
    QByteArray head;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(file.error() == QFileDevice::PermissionsError
                     ? QStringLiteral("没有读取这个文件的权限")
                     : QStringLiteral("无法读取文件（%1）").arg(file.errorString()));
        }
        head = file.read(32);
    }
    if (head.isEmpty())
        fail(QStringLiteral("文件是空的，不是词库"));
    if (head.startsWith(QByteArray("\x00\x01\x00\x00", 4))
        && (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB"))
        fail(QStringLiteral("这是旧版 Access（Jet）数据库文件，本程序的词库是 SQLite 数据库"));
    if (!head.startsWith(QByteArray("SQLite format 3\0", 16)))
        fail(QStringLiteral("这不是 SQLite 数据库文件"));

    // mode=rw never creates the file, even if it went away since the look above.
    const bool writable =
        info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
    QUrl url = QUrl::fromLocalFile(m_shownPath);
    if (writable) {
        url.setQuery(QStringLiteral("mode=rw"));
    } else if (QFileInfo::exists(path + QStringLiteral("-wal"))) {
        // Changes still in the write-ahead log must be read through it.
        url.setQuery(QStringLiteral("mode=ro"));
    } else {
        // Read as it stands: a read-only connection would leave -wal and
        // -shm files beside a file that nobody may change.
        url.setQuery(QStringLiteral("mode=ro&immutable=1"));
    }

    m_name = newConnectionName();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    if (!m_db.isValid())
        fail(QStringLiteral("Qt 的 SQLite 驱动不可用"));
    m_db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!m_db.open())
        fail(causeOf(m_db.lastError()));

    bool hasName = false, hasChina = false;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("PRAGMA table_info(d_dict)"))) {
            const QSqlError error = q.lastError();
            q = QSqlQuery();
            fail(causeOf(error));
        }
        bool hasTable = false;
        while (q.next()) {
            hasTable = true;
            const QString column = q.value(1).toString();
            hasName = hasName || column.compare(QLatin1String("d_name"), Qt::CaseInsensitive) == 0;
            hasChina = hasChina || column.compare(QLatin1String("d_china"), Qt::CaseInsensitive) == 0;
        }
        q = QSqlQuery();
        if (!hasTable)
            fail(QStringLiteral("词库中没有表 d_dict"));
    }
    if (!hasName)
        fail(QStringLiteral("表 d_dict 中没有列 d_name"));
    if (!hasChina)
        fail(QStringLiteral("表 d_dict 中没有列 d_china"));
}

Connection::~Connection()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool Connection::exec(const QString &sql)
{
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    m_error = q.lastError();
    return false;
}

} // namespace wordstore
