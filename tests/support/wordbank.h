#pragma once

#include "wordstore/wordstore.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

// Word banks for tests, looked at and changed behind the program's back
// through connections of their own.
namespace wordbank {

// n words "word1".."wordN" with translations "译1".."译N".
QList<wordstore::Word> numbered(int n);

// Every row of d_dict in rowid order.
QList<wordstore::Word> stored(const QString &path);

// Runs one statement with bound values; fails the test process on error.
void exec(const QString &path, const QString &sql, const QVariantList &values = {});

// One value of a one-row query, e.g. "SELECT typeof(d_china) FROM d_dict WHERE d_name = ?".
QVariant value(const QString &path, const QString &sql, const QVariantList &values = {});

// Damages the file in the middle of d_dict: the header of the middle leaf
// page of its table b-tree is overwritten, so that the rows on that page
// cannot be read while the rest of the file can (the row count comes from the
// unique index). Needs a bank of a few thousand rows with no connection open.
// Returns the first and last rowid that the damaged page held.
QPair<qint64, qint64> damageMiddleLeaf(const QString &path);

} // namespace wordbank

namespace wordstore {
bool operator==(const Word &a, const Word &b);
char *toString(const Word &word); // for QCOMPARE
} // namespace wordstore
