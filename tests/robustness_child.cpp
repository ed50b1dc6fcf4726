// A second process on a word bank, for the robustness tests:
//   robustness_child add PATH PREFIX COUNT
//     adds PREFIX0, PREFIX1, ... (COUNT words, or until killed when COUNT is 0)
//     through the editor's route, printing each word once its add has committed;
//   robustness_child lock PATH
//     holds an exclusive transaction on the bank, printing "locked" once it
//     holds it, until a line arrives on its input.
#include "wordstore/wordtable.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

int add(const QString &path, const QString &prefix, long count)
{
    wordstore::WordTable table(path);
    for (long i = 0; count == 0 || i < count; ++i) {
        const QString word = prefix + QString::number(i);
        table.addWord(word, QStringLiteral("译") + word);
        std::printf("%s\n", qPrintable(word));
        std::fflush(stdout);
    }
    return 0;
}

int lock(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(path);
    if (!db.open()) {
        std::fprintf(stderr, "lock: %s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
        std::fprintf(stderr, "lock: %s\n", qPrintable(q.lastError().text()));
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    std::string reply;
    std::getline(std::cin, reply);
    q.exec(QStringLiteral("COMMIT"));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 5 && args[1] == QLatin1String("add"))
            return add(args[2], args[3], args[4].toLong());
        if (args.size() == 3 && args[1] == QLatin1String("lock"))
            return lock(args[2]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: robustness_child add PATH PREFIX COUNT | lock PATH\n");
    return 2;
}
