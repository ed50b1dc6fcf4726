#pragma once

#include <QString>
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

inline double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Figures of repeated runs of one thing, in milliseconds.
struct Sample {
    std::vector<double> ms;

    void add(double value) { ms.push_back(value); }
    double median() const
    {
        if (ms.empty())
            return 0;
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// Runs `run` `times` times; each run returns its own measured time in ms.
inline Sample repeat(int times, const std::function<double()> &run)
{
    Sample s;
    for (int i = 0; i < times; ++i)
        s.add(run());
    return s;
}

inline Sample timeEach(int times, const std::function<void()> &run)
{
    return repeat(times, [&] {
        const double t0 = nowMs();
        run();
        return nowMs() - t0;
    });
}

// One line of the report: a figure against its target, an upper limit unless
// atLeast is set.
void target(const QString &what, double value, const QString &unit, double limit, bool atLeast = false);
void heading(const QString &title);
void line(const QString &text);

// Generated words, unique letter case aside, and their translations.
QString word(int index);
// The bank of `rows` generated words, ecdict.mdb in a folder of its own under
// `dir`, made at its first use in this run by the store itself (its schema,
// one transaction of bound inserts).
QString wordBank(const QString &dir, int rows);
QString translation(int index);

// The sections; each prints its own figures.
void startup();
void quizTurn(const QString &dir);
void addWord(const QString &dir);
void openEditor(const QString &dir);

} // namespace bench
