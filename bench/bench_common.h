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

// Text with a real dictionary's lengths: English entries of about 25
// characters on average with a long tail to a few hundred, unique letter case
// aside; Chinese translations of 2 to 10 characters.
QString realWord(int index);
QString realTranslation(int index);
// A bank of `rows` such entries made by the store itself; with gaps, 1 % of
// its rows (spread at random) deleted afterwards. Made once a run.
QString realBank(const QString &dir, int rows, bool gaps);

// The floor of a store read: an open of the bank as the store opens it and
// a SELECT of `rows` rows by rowid from `rowid` on, every text read.
void floorRead(const QString &bank, qint64 rowid, int rows);

// Min/median/max of a sample, e.g. "0.412 / 0.455 / 1.210".
QString spread(const Sample &s, int decimals = 3);
// One figure beside its floor of the same run and its target.
void figure(const QString &what, const Sample &value, const Sample &floor, const QString &floorWhat,
            double limit, bool ratio);
// Resident memory (VmRSS) and its peak (VmHWM) of this process, in kB.
long residentKb();
long peakResidentKb();

// The sections; each prints its own figures.
void startup();
void quizTurn(const QString &dir);
void addWord(const QString &dir);
void openEditor(const QString &dir);
void memory(const QString &dir);
// The memory probe's own work, in a process of its own: see bench_memory.cpp.
int memoryProbe(const QString &bank);

} // namespace bench
