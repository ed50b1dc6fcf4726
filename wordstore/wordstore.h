#pragma once

#include "app/errors.h"

#include <QList>
#include <QString>
#include <functional>

// The word store: the SQLite file ecdict.mdb with its one table
//   CREATE TABLE d_dict (d_name TEXT NOT NULL UNIQUE COLLATE NOCASE, d_china TEXT NOT NULL)
// The store's own order is rowid order. The program opens the file
// read-write and never creates it; only createStore() makes a new one.
namespace wordstore {

// Every failure of the store; text() says what failed and why, in Chinese.
class StoreError : public AppError {
public:
    using AppError::AppError;
};

// The store refused a word because it holds it already (letter case aside).
class DuplicateWord : public StoreError {
public:
    DuplicateWord(const QString &text, const QString &word) : StoreError(text), m_word(word) {}
    const QString &word() const { return m_word; }

private:
    QString m_word;
};

// The word bank's file name, looked for in the current directory.
QString fileName();

// Why text that holds NUL (U+0000) is refused, or empty when none does: the
// store compares words only up to a NUL, so "a\0b" and "a\0c" would be one
// word. The same text for the word list and the editor.
QString nulRefusal(const QString &word, const QString &china = QString());

// One word record: d_name and d_china.
struct Word {
    QString name;
    QString china;
};

// What one quiz turn reads: the number of rows, the question row's word and
// translation, and the translations of the two rows after it.
struct QuizRows {
    qint64 count = 0;
    QString word, right, next, afterNext;
};

// The quiz's route, once a turn: its own connection and one read transaction
// in which it counts the rows, asks pick(count) for the question position m
// (0-based, 0 <= m <= count - 3), and reads rows m, m + 1 and m + 2 in rowid
// order; then everything is closed. Count and rows come from one snapshot.
// Throws StoreError (fewer than 3 rows: a text beginning "词库中的单词太少").
QuizRows readQuizRows(const std::function<qint64(qint64 count)> &pick,
                      const QString &path = fileName());

// Makes a new word bank at path holding words in the given order. Refuses to
// touch an existing file; throws StoreError (DuplicateWord for a repeated word).
void createStore(const QString &path, const QList<Word> &words);

} // namespace wordstore
