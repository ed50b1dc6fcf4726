#pragma once

#include "wordstore/wordstore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace wordstore {

// One connection to an existing word bank, under a name of its own, removed
// from Qt's list when the object goes. Opening checks that the file is there,
// is an SQLite database and holds d_dict with d_name and d_china; it never
// creates a file. Where this user may not write the bank (the file, its
// folder, or its -wal/-shm files), it is opened read-only, creating nothing
// beside it, and a refused write names the true cause.
class Connection {
public:
    explicit Connection(const QString &path);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QSqlDatabase database() const { return m_db; }
    // The file as the user should read it in a message: its absolute path.
    const QString &shownPath() const { return m_shownPath; }

    // Runs one statement without outside text; false and lastError() on failure.
    bool exec(const QString &sql);
    const QSqlError &lastError() const { return m_error; }

    // Empty when this user may write the bank, else why not (for a message).
    const QString &readOnlyCause() const { return m_readOnlyCause; }
    // The cause of a failure on this connection: a refused write says why
    // the bank is read-only to this user.
    QString causeOf(const QSqlError &error) const;
    [[noreturn]] void throwWriteError(const QSqlError &error, const QString &failed,
                                      const QString &word = QString()) const;

private:
    void releaseGuard();

    QString m_name;
    QString m_shownPath;
    QSqlDatabase m_db;
    QSqlError m_error;
    QString m_readOnlyCause;
    int m_guard = -1; // holds a shared lock while the file is read as it stands
};

// The cause of a database failure, for a message: "磁盘已满", "文件是只读的"...
QString causeOf(const QSqlError &error);
// Whether the store refused a row because its d_name is taken.
bool isDuplicate(const QSqlError &error);
// The error to throw for a failed write: DuplicateWord when the word is taken
// (only when word is given), else StoreError. failed says what did not happen.
[[noreturn]] void throwWriteError(const QSqlError &error, const QString &failed,
                                  const QString &word = QString());
// The same with the cause given.
[[noreturn]] void throwWriteError(const QSqlError &error, const QString &failed, const QString &word,
                                  const QString &cause);
// A Qt connection name that no other connection of the process has.
QString newConnectionName();
// Empty text stays text: a null QString would be stored as NULL.
QString asText(const QString &text);

} // namespace wordstore
