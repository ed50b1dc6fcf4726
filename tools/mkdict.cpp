// Makes a word bank (ecdict.mdb) from a word list, or only checks the list.
//   mkdict WORDLIST OUTPUT              refuses an existing OUTPUT
//   mkdict --check [--min N] WORDLIST   checks the list, makes nothing
// A list with a malformed line, an empty word or translation or a repeated
// word (letter case aside) is refused, naming each line.
#include "wordstore/wordlist.h"
#include "wordstore/wordstore.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

void say(FILE *to, const QString &text)
{
    std::fprintf(to, "%s\n", text.toUtf8().constData());
}

int usage()
{
    say(stderr, QStringLiteral("用法：mkdict 单词表 输出文件\n      mkdict --check [--min 个数] 单词表"));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool checkOnly = args.removeAll(QStringLiteral("--check")) > 0;
    int minimum = 0;
    if (const int at = args.indexOf(QStringLiteral("--min")); at >= 0) {
        bool ok = false;
        minimum = args.value(at + 1).toInt(&ok);
        if (!ok || minimum < 0)
            return usage();
        args.remove(at, 2);
    }
    if (args.size() != (checkOnly ? 1 : 2))
        return usage();

    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        say(stderr, QStringLiteral("无法读取单词表“%1”：%2").arg(args[0], file.errorString()));
        return 1;
    }
    const wordstore::WordList list = wordstore::parseWordList(file.readAll());
    for (const QString &error : list.errors)
        say(stderr, QStringLiteral("%1：%2").arg(args[0], error));
    if (!list.errors.isEmpty())
        return 1;
    if (list.words.size() < minimum) {
        say(stderr, QStringLiteral("%1：只有 %2 个单词，至少需要 %3 个。")
                        .arg(args[0], QString::number(list.words.size()), QString::number(minimum)));
        return 1;
    }
    if (checkOnly) {
        say(stdout, QStringLiteral("%1：%2 个单词，没有问题。").arg(args[0], QString::number(list.words.size())));
        return 0;
    }
    try {
        wordstore::createStore(args[1], list.words);
    } catch (const wordstore::StoreError &e) {
        say(stderr, e.text());
        return 1;
    }
    say(stdout, QStringLiteral("%1：%2 个单词。").arg(args[1], QString::number(list.words.size())));
    return 0;
}
