// The store's part of a quiz turn (its own connection, one read transaction:
// the row count, the three rows from position m, closed) against its floor:
// the same open and a SELECT of three rows by rowid, closed. The two
// alternate turn by turn, in three rounds.
#include "bench_common.h"

#include "wordstore/connection.h"
#include "wordstore/wordstore.h"

#include <QSqlQuery>
#include <random>
#include <stdexcept>

namespace bench {
void quizTurn(const QString &dir)
{
    heading(QStringLiteral("Quiz turn, store part, 1000000 rows of real-length text"));
    constexpr int rows = 1000000, rounds = 3, turns = 200;
    for (const bool gaps : {false, true}) {
        const QString path = realBank(dir, rows, gaps);
        std::mt19937_64 engine(gaps ? 2 : 1);
        auto uniform = [&](qint64 n) { return qint64(std::uniform_real_distribution<double>(0, 1)(engine) * double(n)); };
        qint64 count = 0;
        wordstore::readQuizRows([&](qint64 n) { return count = n, qint64(0); }, path);
        for (int i = 0; i < 20; ++i) { // a warm file cache for both
            wordstore::readQuizRows([&](qint64 n) { return uniform(n - 2); }, path);
            floorRead(path, 1 + uniform(rows - 2), 3);
        }
        Sample store, floor;
        for (int round = 0; round < rounds; ++round) {
            for (int i = 0; i < turns; ++i) {
                double t0 = nowMs();
                wordstore::readQuizRows([&](qint64 n) { return uniform(n - 2); }, path);
                store.add(nowMs() - t0);
                const qint64 rowid = 1 + uniform(rows - 2);
                t0 = nowMs();
                floorRead(path, rowid, 3);
                floor.add(nowMs() - t0);
            }
        }
        figure(QStringLiteral("%1 (%2 rows)").arg(gaps ? "1% deleted" : "no gaps").arg(count), store, floor,
               QStringLiteral("open + SELECT 3 rows by rowid"), 2, true);
    }
}

} // namespace bench
