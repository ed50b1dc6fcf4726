/*
 * Gives tests direct access to a word bank file through SQLite connections of their own. Each
 * helper opens a newly named connection through withQuery, runs one prepared statement through
 * run, and removes the connection before it returns, so no test connection stays open between
 * calls. Any failure to open or to run a statement ends the test process with qFatal.
 * damageMiddleLeaf reads the table's root page straight from the file and overwrites the header of
 * one page below it, so the file must be closed by everyone and have no -wal file beside it. The
 * equality operator and toString let QCOMPARE compare Word values and print them.
 */
#include "support/wordbank.h"

#include "wordstore/connection.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace wordbank {

namespace {

// Runs f on a query of a plain connection (no checks, no busy wait beyond SQLite's default).
template <class F>
auto withQuery(const QString &path, F f)
{
    const QString name = wordstore::newConnectionName();
    // Remove is declared before db and q, so it is destroyed after them: the connection is removed
    // only once no handle or query still uses it.
    struct Remove {
        QString name;
        ~Remove() { QSqlDatabase::removeDatabase(name); }
    } remove{name};
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open())
        qFatal("wordbank: cannot open %s", qPrintable(path));
    QSqlQuery q(db);
    return f(q);
}

void run(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!q.prepare(sql))
        qFatal("wordbank: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("wordbank: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

} // namespace

QList<wordstore::Word> numbered(int n)
{
    QList<wordstore::Word> words;
    for (int i = 1; i <= n; ++i)
        words.append({QStringLiteral("word%1").arg(i), QStringLiteral("译%1").arg(i)});
    return words;
}

QList<wordstore::Word> stored(const QString &path)
{
    return withQuery(path, [](QSqlQuery &q) {
        run(q, QStringLiteral("SELECT d_name, d_china FROM d_dict ORDER BY rowid"), {});
        QList<wordstore::Word> words;
        while (q.next())
            words.append({q.value(0).toString(), q.value(1).toString()});
        return words;
    });
}

void exec(const QString &path, const QString &sql, const QVariantList &values)
{
    withQuery(path, [&](QSqlQuery &q) {
        run(q, sql, values);
        return 0;
    });
}

QVariant value(const QString &path, const QString &sql, const QVariantList &values)
{
    return withQuery(path, [&](QSqlQuery &q) {
        run(q, sql, values);
        return q.next() ? q.value(0) : QVariant();
    });
}

QPair<qint64, qint64> damageMiddleLeaf(const QString &path)
{
    const int root = value(path, QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'd_dict'")).toInt();
    QFile file(path);
    // A root below 2 means the table was not found (toInt of an empty result gives 0) or sits on
    // page 1, which also holds the file header; a -wal file could hold pages that this raw read
    // would miss.
    if (root < 2 || QFile::exists(path + QStringLiteral("-wal")) || !file.open(QIODevice::ReadWrite))
        qFatal("wordbank: cannot damage %s", qPrintable(path));
    // Reads size bytes as one big-endian number; for example, bytes 0x10 0x00 give 4096.
    auto be = [](const QByteArray &b, int at, int size) {
        quint64 v = 0;
        for (int i = 0; i < size; ++i)
            v = (v << 8) | quint8(b[at + i]);
        return v;
    };
    // Each of the first eight bytes adds its low 7 bits and goes on while its top bit is set; a
    // ninth byte adds all 8 bits. For example, bytes 0x81 0x00 give 128.
    auto varint = [](const QByteArray &b, int at) {
        quint64 v = 0;
        for (int i = 0; i < 9; ++i) {
            const quint8 byte = quint8(b[at + i]);
            if (i == 8)
                return (v << 8) | byte;
            v = (v << 7) | (byte & 0x7f);
            if (!(byte & 0x80))
                break;
        }
        return v;
    };
    const QByteArray head = file.read(100);
    // A stored page size of 1 stands for 65536, which two bytes cannot hold.
    const qint64 pageSize = be(head, 16, 2) == 1 ? 65536 : qint64(be(head, 16, 2));
    // Pages are numbered from 1, so page p starts at (p - 1) * pageSize.
    file.seek((root - 1) * pageSize);
    const QByteArray page = file.read(pageSize);
    const int cells = int(be(page, 3, 2));
    if (quint8(page[0]) != 0x05 || cells < 4) // an interior page of a table b-tree
        qFatal("wordbank: d_dict of %s is too small to damage one page of it", qPrintable(path));
    // Cell k points to the child left of key k, which is its largest rowid.
    const int k = cells / 2;
    // Offsets of cells k and k - 1, taken from the cell pointer array that follows the 12-byte
    // interior page header.
    const int cell = int(be(page, 12 + 2 * k, 2));
    const int before = int(be(page, 12 + 2 * (k - 1), 2));
    const quint64 child = be(page, cell, 4);
    // Each cell holds a 4-byte child page number and then its key, so the rows under cell k run
    // from cell k - 1's key plus one up to cell k's key; for example, keys 900 and 1350 give rows
    // 901 to 1350.
    const qint64 first = qint64(varint(page, before + 4)) + 1;
    const qint64 last = qint64(varint(page, cell + 4));
    file.seek(qint64(child - 1) * pageSize);
    file.write(QByteArray(8, '\xff')); // no valid page type, cell count or free block
    return {first, last};
}

} // namespace wordbank

namespace wordstore {

bool operator==(const Word &a, const Word &b)
{
    return a.name == b.name && a.china == b.china;
}

char *toString(const Word &word)
{
    return QTest::toString(QStringLiteral("%1 / %2").arg(word.name, word.china));
}

} // namespace wordstore
