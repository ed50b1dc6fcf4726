#pragma once

#include "wordstore/wordstore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace wordstore {

// One connection to an existing word bank, under a name of its own, removed
// from Qt's list when the object goes. Opening checks that the file is there,
// is an SQLite database and holds d_dict with d_name and d_china; it never
// creates a file. A file whose permissions allow nobody to write is opened
// read-only, so writes to it fail as they would for a user without rights.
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

private:
    QString m_name;
    QString m_shownPath;
    QSqlDatabase m_db;
    QSqlError m_error;
};

// The cause of a database failure, for a message: "磁盘已满", "文件是只读的"...
QString causeOf(const QSqlError &error);
// Whether the store refused a row because its d_name is taken.
bool isDuplicate(const QSqlError &error);
// The error to throw for a failed write: DuplicateWord when the word is taken
// (only when word is given), else StoreError. failed says what did not happen.
[[noreturn]] void throwWriteError(const QSqlError &error, const QString &failed,
                                  const QString &word = QString());
// A Qt connection name that no other connection of the process has.
QString newConnectionName();
// Empty text stays text: a null QString would be stored as NULL.
QString asText(const QString &text);

} // namespace wordstore
