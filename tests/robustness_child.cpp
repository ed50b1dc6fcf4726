// A second process on a word bank, for the robustness tests:
//   robustness_child add PATH PREFIX COUNT
//     adds PREFIX0, PREFIX1, ... (COUNT words, or until killed when COUNT is 0)
//     through the editor's route, printing each word once its add has committed;
//   robustness_child lock PATH
//     holds an exclusive transaction on the bank, printing "locked" once it
//     holds it, until a line arrives on its input;
//   robustness_child quiz PATH | open PATH | addone PATH WORD
//     one quiz turn's read (prints the word and the right translation), the
//     editor's opening (prints the row count and the first row), one add;
//     a StoreError goes to standard error with exit code 1;
//   robustness_child view PATH
//     opens the editor's route and prints "open N" (N rows); once a line
//     arrives on its input, reads every row and prints them joined by commas;
//   robustness_child torn PATH
//     changes every translation to "UNCOMMITTED" in one transaction and dies
//     before its commit, leaving a hot rollback journal (rollback banks).
#include "wordstore/wordstore.h"
#include "wordstore/wordtable.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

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

int quiz(const QString &path)
{
    const wordstore::QuizRows rows = wordstore::readQuizRows([](qint64) { return qint64(0); }, path);
    std::printf("%s\n%s\n", qPrintable(rows.word), qPrintable(rows.right));
    return 0;
}

int open(const QString &path)
{
    wordstore::WordTable table(path);
    const auto *model = table.model();
    std::printf("%d\n%s\n", model->rowCount(),
                qPrintable(model->rowCount() ? model->index(0, 0).data().toString() : QString()));
    return 0;
}

int view(const QString &path)
{
    wordstore::WordTable table(path);
    const auto *model = table.model();
    std::printf("open %d\n", model->rowCount());
    std::fflush(stdout);
    std::string reply;
    std::getline(std::cin, reply);
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString() + QLatin1Char('/') + model->index(row, 1).data().toString();
    std::printf("%s\n", qPrintable(rows.join(QLatin1Char(','))));
    return 0;
}

int addOne(const QString &path, const QString &word)
{
    wordstore::WordTable table(path);
    table.addWord(word, QStringLiteral("译"));
    return 0;
}

int torn(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(path);
    QSqlQuery q(db);
    // A small cache: the changed pages go into the file before the commit.
    if (!db.open() || !q.exec(QStringLiteral("PRAGMA cache_size=2")) || !q.exec(QStringLiteral("BEGIN"))
        || !q.exec(QStringLiteral("UPDATE d_dict SET d_china = 'UNCOMMITTED' || d_china"))) {
        std::fprintf(stderr, "torn: %s\n", qPrintable(q.lastError().text()));
        return 1;
    }
    std::fflush(stdout);
    ::_exit(0); // no rollback, no close: the journal stays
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
        if (args.size() == 3 && args[1] == QLatin1String("quiz"))
            return quiz(args[2]);
        if (args.size() == 3 && args[1] == QLatin1String("open"))
            return open(args[2]);
        if (args.size() == 4 && args[1] == QLatin1String("addone"))
            return addOne(args[2], args[3]);
        if (args.size() == 3 && args[1] == QLatin1String("view"))
            return view(args[2]);
        if (args.size() == 3 && args[1] == QLatin1String("torn"))
            return torn(args[2]);
    } catch (const wordstore::StoreError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: robustness_child add PATH PREFIX COUNT | lock PATH | quiz PATH | open PATH"
                         " | addone PATH WORD | view PATH | torn PATH\n");
    return 2;
}
