/*
 * Turns the bytes of a word-list file into accepted words and per-line refusals. It splits on
 * newlines and drops a trailing empty piece and a UTF-8 byte order mark. Each nonempty line is
 * then checked in turn and refused at the first rule it breaks. Repeated words are found by
 * folding only A to Z, as the store's NOCASE does, so the first line keeps the word and each later
 * one is refused, naming that first line.
 */
#include "wordstore/wordlist.h"

#include <QHash>
#include <QStringDecoder>

namespace wordstore {

namespace {

// The store's NOCASE collation folds the letters A to Z only.
QString storeFold(const QString &word)
{
    // Only ASCII letters fold, so "É" and "é" stay different words here, just as the store
    // compares them.
    QString folded = word;
    for (QChar &c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded;
}

bool hasOuterBlanks(const QString &text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

} // namespace

WordList parseWordList(const QByteArray &text)
{
    WordList list;
    QHash<QString, int> seen; // folded word -> its line
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line
    if (!lines.isEmpty() && lines.first().startsWith("\xEF\xBB\xBF"))
        lines.first().remove(0, 3);

    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QByteArray bytes = lines[i];
        // A CRLF file loses its CR here, so "cat\t猫\r" has no blank at its end and passes the
        // blank check below.
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (bytes.isEmpty())
            continue;
        auto refuse = [&](const QString &why) {
            list.errors << QStringLiteral("第 %1 行：%2").arg(QString::number(lineNo), why);
        };
        // Stateless decoding treats each line on its own, so a byte sequence cut off at a line end
        // is an error on that line and is not carried into the next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = utf8.decode(bytes);
        if (utf8.hasError()) {
            refuse(QStringLiteral("不是 UTF-8 文字"));
            continue;
        }
        const QStringList parts = line.split(QLatin1Char('\t'));
        // "a\tb\tc" splits into three parts and is refused, so a translation can never hold a tab
        // itself.
        if (parts.size() != 2) {
            refuse(QStringLiteral("格式不对，应为“单词<Tab>翻译”，只有一个 Tab"));
            continue;
        }
        const Word word{parts[0], parts[1]};
        if (word.name.isEmpty()) {
            refuse(QStringLiteral("单词是空的"));
            continue;
        }
        if (word.china.isEmpty()) {
            refuse(QStringLiteral("单词“%1”的翻译是空的").arg(word.name));
            continue;
        }
        if (const QString why = nulRefusal(word.name, word.china); !why.isEmpty()) {
            refuse(why);
            continue;
        }
        if (hasOuterBlanks(word.name) || hasOuterBlanks(word.china)) {
            refuse(QStringLiteral("单词或翻译的前后有空白"));
            continue;
        }
        const QString key = storeFold(word.name);
        if (seen.contains(key)) {
            refuse(QStringLiteral("单词“%1”与第 %2 行重复").arg(word.name, QString::number(seen.value(key))));
            continue;
        }
        seen.insert(key, lineNo);
        list.words << word;
    }
    return list;
}

} // namespace wordstore
