#pragma once

#include "wordstore/wordstore.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace wordstore {

// A word list as text: UTF-8, one word a line, "word<TAB>translation".
// Empty lines are skipped. Refused, each naming its line: text that is not
// UTF-8, a line without exactly one tab, an empty word or translation, text
// with blanks at either end, text holding NUL, and a word already on an earlier line (letter
// case aside, as the store compares them).
struct WordList {
    QList<Word> words;
    QStringList errors;
};

WordList parseWordList(const QByteArray &text);

} // namespace wordstore
