#include "wordstore/connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    ConstraintNotNull = 1299,
    ConstraintUnique = 2067,
    ReadOnlyRecovery = 264,   // a WAL needs recovery that only a writer can make
    ReadOnlyRollback = 776,   // a hot journal needs rolling back
    ReadOnlyDirectory = 1544, // the folder is not writable
};

int codeOf(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : -1;
}

QString needsRecovery()
{
    return QStringLiteral("词库文件需要恢复（上次写入没有完成），但它是只读的，本程序无法恢复它；"
                          "请让能写入它的用户打开一次词库");
}

// What this user may do, as the kernel will judge it (root included).
bool mayAccess(const QString &path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

// A rollback journal whose header is written: a transaction to roll back.
bool hasJournalHeader(const QString &path)
{
    static const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    QFile file(path);
    if (!file.exists())
        return false;
    // One that cannot be read is taken as hot, as SQLite itself takes it.
    return !file.open(QIODevice::ReadOnly) || file.read(8) == magic;
}

// SQLite's lock bytes in the database file: the range that readers lock
// shared and that a writer (and a checkpoint on close) must lock alone.
constexpr off_t sharedFirst = 0x40000000 + 2;
constexpr off_t sharedSize = 510;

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
        if (code == ReadOnlyRollback || code == ReadOnlyRecovery)
            return needsRecovery();
        if (code == ReadOnlyDirectory)
            return QStringLiteral("词库所在的文件夹不能写入");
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
    // Only d_name's own unique rule: another column's, a CHECK or a trigger
    // refuses for a reason of its own.
    return codeOf(error) == ConstraintUnique
           && error.databaseText().contains(QLatin1String("d_dict.d_name"), Qt::CaseInsensitive);
}

void throwWriteError(const QSqlError &error, const QString &failed, const QString &word)
{
    throwWriteError(error, failed, word, causeOf(error));
}

void throwWriteError(const QSqlError &error, const QString &failed, const QString &word, const QString &cause)
{
    if (!word.isNull() && isDuplicate(error))
        throw DuplicateWord(QStringLiteral("%1：词库中已有单词“%2”。").arg(failed, word), word);
    throw StoreError(QStringLiteral("%1：%2。").arg(failed, cause));
}

QString Connection::causeOf(const QSqlError &error) const
{
    // A refused write on a connection opened read-only: say why it is.
    if (!m_readOnlyCause.isEmpty() && (codeOf(error) & 0xff) == ReadOnly && codeOf(error) != ReadOnlyRollback
        && codeOf(error) != ReadOnlyRecovery)
        return m_readOnlyCause;
    return wordstore::causeOf(error);
}

void Connection::throwWriteError(const QSqlError &error, const QString &failed, const QString &word) const
{
    wordstore::throwWriteError(error, failed, word, causeOf(error));
}

Connection::Connection(const QString &path)
    : m_shownPath(QFileInfo(path).absoluteFilePath())
{
    auto fail = [this](const QString &cause) {
        if (!m_name.isEmpty()) {
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
        }
        releaseGuard();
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

    // Write access is what this user may do: the file, its folder, and for
    // a write-ahead log the -wal and -shm files already there. A file that
    // nobody may write is left alone even by root. A user who may not write
    // reads without making or taking over any file beside the bank.
    const QString folder = info.absolutePath();
    const bool wal = head.size() >= 20 && head[19] == 2;
    const QString walPath = m_shownPath + QStringLiteral("-wal");
    const QString shmPath = m_shownPath + QStringLiteral("-shm");
    const bool markedWritable = info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
    if (!markedWritable || !mayAccess(m_shownPath, W_OK)) {
        m_readOnlyCause = QStringLiteral("词库文件是只读的，不能写入");
    } else if (!mayAccess(folder, W_OK | X_OK)) {
        m_readOnlyCause = QStringLiteral("词库所在的文件夹“%1”不能写入，所以不能修改词库").arg(folder);
    } else {
        const QStringList others = wal ? QStringList{walPath, shmPath} : QStringList{m_shownPath + QStringLiteral("-journal")};
        for (const QString &other : others) {
            if (QFileInfo::exists(other) && !mayAccess(other, W_OK)) {
                m_readOnlyCause =
                    QStringLiteral("词库旁边的文件“%1”不能写入（它也许属于另一个用户），所以不能修改词库").arg(other);
                break;
            }
        }
    }

    QUrl url = QUrl::fromLocalFile(m_shownPath);
    if (m_readOnlyCause.isEmpty()) {
        // mode=rw never creates the file, even if it went away since the look above.
        url.setQuery(QStringLiteral("mode=rw"));
    } else if (!wal) {
        // A read-only connection in rollback mode makes no file, and SQLite
        // refuses it a hot journal that it could not roll back.
        url.setQuery(QStringLiteral("mode=ro"));
    } else if (QFileInfo::exists(walPath) && QFileInfo::exists(shmPath)) {
        // The log and its index are there: read through them, opening them
        // read-only where this user may not write them.
        for (const QString &other : {walPath, shmPath}) {
            if (!mayAccess(other, R_OK))
                fail(QStringLiteral("没有读取文件“%1”的权限，读取词库需要它").arg(other));
        }
        url.setQuery(QStringLiteral("mode=ro"));
    } else {
        // SQLite would make the missing -wal or -shm file (owned by this user,
        // so that the owner could no longer write), or fail where the folder
        // is not writable. The file alone holds every committed row as long
        // as no log holds any and no journal waits: read it as it stands.
        if (QFileInfo(walPath).size() > 0 || hasJournalHeader(m_shownPath + QStringLiteral("-journal")))
            fail(QStringLiteral("%1（%2）").arg(needsRecovery(), m_readOnlyCause));
        // While it is read, the shared lock that SQLite's readers take keeps
        // a writer from folding its log into the file on closing (only a log
        // grown past SQLite's automatic checkpoint, 1000 pages in one run of
        // a writer, would still be folded in meanwhile).
        m_guard = ::open(QFile::encodeName(m_shownPath).constData(), O_RDONLY | O_CLOEXEC);
        struct flock lock = {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = sharedFirst;
        lock.l_len = sharedSize;
        bool locked = m_guard >= 0 && ::fcntl(m_guard, F_OFD_SETLK, &lock) == 0;
        for (int waited = 0; !locked && m_guard >= 0 && (errno == EAGAIN || errno == EACCES) && waited < busyTimeoutMs;
             waited += 20) {
            QThread::msleep(20);
            locked = ::fcntl(m_guard, F_OFD_SETLK, &lock) == 0;
        }
        if (!locked)
            fail(QStringLiteral("词库正被另一个程序写入，而%1；请稍后再试").arg(m_readOnlyCause));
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
    releaseGuard();
}

void Connection::releaseGuard()
{
    if (m_guard >= 0)
        ::close(m_guard);
    m_guard = -1;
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
