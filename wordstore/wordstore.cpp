/*
 * Holds the store's read path for one quiz turn and the one-time creation of a new bank.
 * readQuizRows opens its own connection and reads the span and three consecutive rows inside one
 * transaction. It turns read failures and NULL cells into StoreError, naming the file. createStore
 * checks every word first and reserves the file with an exclusive create. It then fills the file
 * through a private named SQLite connection and removes it again if anything throws.
 */
#include "wordstore/wordstore.h"

#include "wordstore/connection.h"
#include "wordstore/rowspan.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace wordstore {

namespace {

[[noreturn]] void readFailed(const Connection &c, const QSqlError &error)
{
    throw StoreError(QStringLiteral("无法读取词库“%1”：%2。").arg(c.shownPath(), c.causeOf(error)));
}

QString textAt(const QSqlQuery &q, int column, qint64 row, const Connection &c)
{
    // A NULL cell throws instead of becoming an empty string. row is 0-based here and shown
    // 1-based in the message.
    const QVariant value = q.value(column);
    if (value.isNull()) {
        throw StoreError(QStringLiteral("词库“%1”第 %2 行的 %3 是空值（NULL），无法读取。")
                             .arg(c.shownPath(), QString::number(row + 1), q.record().fieldName(column)));
    }
    return value.toString();
}

} // namespace

QString nulRefusal(const QString &word, const QString &china)
{
    if (!word.contains(QChar(0)) && !china.contains(QChar(0)))
        return QString();
    return QStringLiteral("单词或翻译中有空字符（NUL，U+0000），词库不能保存这样的文字");
}

QuizRows readQuizRows(const std::function<qint64(qint64 count)> &pick, const QString &path)
{
    Connection c(path);
    QuizRows rows;
    {
        // One read transaction: the count and the three rows see the same
        // rows, whatever other connections write meanwhile.
        if (!c.exec(QStringLiteral("BEGIN")))
            readFailed(c, c.lastError());
        RowSpan span;
        if (const QSqlError error = readRowSpan(c.database(), span); error.isValid())
            readFailed(c, error);
        rows.count = span.count;
        if (rows.count < 3) {
            throw StoreError(QStringLiteral("词库中的单词太少：词库“%1”只有 %2 个单词，至少需要 3 个。")
                                 .arg(c.shownPath(), QString::number(rows.count)));
        }

        // The bound m <= count - 3 keeps rows m + 1 and m + 2 inside the count. With 10 rows, pick
        // may return 0 to 7.
        const qint64 m = pick(rows.count);
        if (m < 0 || m > rows.count - 3) {
            throw StoreError(QStringLiteral("题目的位置 %1 不在词库的 0 到 %2 行之间。")
                                 .arg(m)
                                 .arg(rows.count - 3));
        }
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        if (!prepareRowsFrom(q, span, m, 3) || !q.exec())
            readFailed(c, q.lastError());
        QString china[3];
        for (int i = 0; i < 3; ++i) {
            // Running out early means fewer rows lie at m than the span promised. m + i is then
            // the 1-based number of the last row that was read.
            if (!q.next()) {
                if (q.lastError().isValid())
                    readFailed(c, q.lastError());
                throw StoreError(QStringLiteral("词库“%1”在第 %2 行之后没有单词了。").arg(c.shownPath(), QString::number(m + i)));
            }
            if (i == 0)
                rows.word = textAt(q, 1, m, c);
            china[i] = textAt(q, 2, m + i, c);
        }
        rows.right = china[0];
        rows.next = china[1];
        rows.afterNext = china[2];
    }
    // The transaction only read rows, so COMMIT just ends the snapshot; its result is not looked
    // at.
    c.exec(QStringLiteral("COMMIT"));
    return rows;
}

void createStore(const QString &path, const QList<Word> &words)
{
    const QString shown = QFileInfo(path).absoluteFilePath();
    auto fail = [&](const QString &cause) {
        throw StoreError(QStringLiteral("无法建立词库文件“%1”：%2。").arg(shown, cause));
    };
    // Every word is checked before the file exists, so a NUL refusal leaves nothing on disk.
    for (int i = 0; i < words.size(); ++i) {
        if (const QString why = nulRefusal(words[i].name, words[i].china); !why.isEmpty())
            fail(QStringLiteral("第 %1 个单词：%2").arg(QString::number(i + 1), why));
    }
    // NewOnly: an existing file, even one that appears meanwhile, is never touched.
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            fail(QFileInfo::exists(path) ? QStringLiteral("文件已经存在，不会覆盖它")
                                          : file.errorString());
        }
    }
    try {
        // The empty file is an empty database to SQLite.
        const QString name = newConnectionName();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            QUrl url = QUrl::fromLocalFile(shown);
            // mode=rw opens without creating, so SQLite works only on the file QFile has just
            // made.
            url.setQuery(QStringLiteral("mode=rw"));
            db.setDatabaseName(url.toString(QUrl::FullyEncoded));
            // URI opening makes SQLite read "mode=rw" as a parameter instead of as part of the
            // file name.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
            QSqlError error;
            int failedAt = -1;
            if (db.open()) {
                QSqlQuery q(db);
                // Readers keep their snapshot while a writer commits (the editor
                // and a quiz turn, or two copies of the program).
                const bool ok = q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))
                                && q.exec(QStringLiteral("CREATE TABLE d_dict (d_name TEXT NOT NULL UNIQUE COLLATE NOCASE, "
                                                         "d_china TEXT NOT NULL)"))
                                && q.exec(QStringLiteral("BEGIN"))
                                && q.prepare(QStringLiteral("INSERT INTO d_dict (d_name, d_china) VALUES (?, ?)"));
                if (ok) {
                    // The words go in, in list order, inside one transaction into an empty table,
                    // so their rowids rise in that order. The first failed insert stops the loop,
                    // and its 1-based position is named in the error.
                    for (int i = 0; i < words.size(); ++i) {
                        q.addBindValue(asText(words[i].name));
                        q.addBindValue(asText(words[i].china));
                        if (!q.exec()) {
                            failedAt = i;
                            break;
                        }
                    }
                }
                if (!ok || failedAt >= 0)
                    error = q.lastError();
                else if (!q.exec(QStringLiteral("COMMIT")))
                    error = q.lastError();
            } else {
                error = db.lastError();
            }
            // The connection is closed and every handle dropped before removeDatabase and before
            // any throw. This way the catch below deletes a file that no connection still holds.
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            if (failedAt >= 0)
                throwWriteError(error, QStringLiteral("无法建立词库文件“%1”：第 %2 个单词没有写入")
                                           .arg(shown, QString::number(failedAt + 1)),
                                asText(words[failedAt].name));
            if (error.isValid())
                fail(causeOf(error));
        }
    } catch (...) {
        // Any failure after the file was made, including the throws above, deletes the file and
        // rethrows.
        QFile::remove(path);
        throw;
    }
}

} // namespace wordstore
