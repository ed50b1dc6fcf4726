// The store's part of a quiz turn (open, count, read the three rows, close)
// against a cursor-by-cursor reading: walk every row to count them, then walk
// again from the first row to the question row.
#include "bench_common.h"

#include "wordstore/connection.h"
#include "wordstore/wordstore.h"

#include <QSqlQuery>
#include <random>
#include <stdexcept>

namespace bench {
namespace {

wordstore::QuizRows walkingTurn(const QString &path, qint64 m)
{
    wordstore::Connection c(path);
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    wordstore::QuizRows rows;
    if (!q.exec(QStringLiteral("select * from d_dict")))
        throw std::runtime_error("baseline: the select failed");
    while (q.next())
        ++rows.count;
    if (!q.exec(QStringLiteral("select * from d_dict")))
        throw std::runtime_error("baseline: the select failed");
    for (qint64 i = 0; i <= m; ++i)
        q.next();
    rows.word = q.value(0).toString();
    rows.right = q.value(1).toString();
    q.next();
    rows.next = q.value(1).toString();
    q.next();
    rows.afterNext = q.value(1).toString();
    return rows;
}

} // namespace

void quizTurn(const QString &dir)
{
    heading(QStringLiteral("Quiz turn, store part: open, count, read three rows, close"));
    struct Size {
        int rows, turns, baselineTurns;
        double limitMs;
    };
    const Size sizes[] = {{1000, 400, 100, -1}, {100000, 200, 10, 2}, {1000000, 100, 5, 20}};
    for (const Size &size : sizes) {
        const QString path = wordBank(dir, size.rows);
        // The same question rows for both, drawn as the quiz draws them.
        std::mt19937_64 engine(size.rows);
        auto draw = [&](qint64 count) {
            return qint64(std::uniform_real_distribution<double>(0, 1)(engine) * double(count - 2));
        };

        std::vector<qint64> asked;
        wordstore::readQuizRows([&](qint64 count) { return draw(count); }, path); // warm cache
        const Sample store = timeEach(size.turns, [&] {
            wordstore::readQuizRows([&](qint64 count) {
                asked.push_back(draw(count));
                return asked.back();
            }, path);
        });
        size_t next = 0;
        const Sample baseline = timeEach(size.baselineTurns, [&] { walkingTurn(path, asked[next++]); });

        // Both ways read the same rows.
        const wordstore::QuizRows a = wordstore::readQuizRows([&](qint64) { return asked[0]; }, path);
        const wordstore::QuizRows b = walkingTurn(path, asked[0]);
        if (a.count != b.count || a.word != b.word || a.right != b.right || a.next != b.next
            || a.afterNext != b.afterNext)
            throw std::runtime_error("the store and the baseline read different rows");

        line(QStringLiteral("  %1 rows: store median %2 ms (min %3, max %4, %5 turns); "
                            "walking baseline median %6 ms (%7 turns); %8 times faster")
                 .arg(size.rows, 7)
                 .arg(store.median(), 0, 'f', 3)
                 .arg(store.min(), 0, 'f', 3)
                 .arg(store.max(), 0, 'f', 3)
                 .arg(size.turns)
                 .arg(baseline.median(), 0, 'f', 2)
                 .arg(size.baselineTurns)
                 .arg(baseline.median() / store.median(), 0, 'f', 0));
        if (size.limitMs > 0)
            target(QStringLiteral("quiz turn median at %1 rows").arg(size.rows), store.median(),
                   QStringLiteral("ms"), size.limitMs);
        if (size.rows == 100000)
            target(QStringLiteral("speed-up over the baseline at 100000 rows"),
                   baseline.median() / store.median(), QStringLiteral("x"), 10, true);
    }
}

} // namespace bench
