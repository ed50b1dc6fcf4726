/*
 * Shared helpers for the benchmarks: headings, target lines and figure lines flushed at once, and
 * synthetic word banks made deterministically from row indices and cached on disk by size. There
 * is also a plain sequential read used as a floor, and the process's memory read from /proc. The
 * bank builders create a file only when it is missing, so later runs reuse it.
 */
#include "bench_common.h"

#include "wordstore/wordstore.h"

#include "wordstore/connection.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace bench {

void heading(const QString &title)
{
    std::printf("\n== %s\n", qPrintable(title));
    std::fflush(stdout);
}

void line(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// atLeast picks the direction: a value of 12 against a limit of 10 is met with atLeast and missed
// without it.
void target(const QString &what, double value, const QString &unit, double limit, bool atLeast)
{
    const bool met = atLeast ? value >= limit : value <= limit;
    std::printf("  target %-44s %10.3f %-3s (%s %g) %s\n", qPrintable(what), value, qPrintable(unit),
                atLeast ? "at least" : "at most", limit, met ? "met" : "MISSED");
    std::fflush(stdout);
}

QString word(int index)
{
    // Letters that look like a word, then the index in base 26 to keep it unique.
    static const char *syllables[] = {"ba", "ce", "di", "fo", "gu", "ha", "je", "ki", "lo", "mu",
                                      "na", "pe", "ri", "so", "tu", "va", "we", "xi", "yo", "zu"};
    // h is the index times a constant, modulo 2^32. Its base-20 digits choose three syllables, so
    // the prefix is always six letters.
    quint32 h = quint32(index) * 2654435761u;
    QString w;
    for (int i = 0; i < 3; ++i, h /= 20)
        w += QLatin1String(syllables[h % 20]);
    // The index follows in base 26, lowest digit first: 0 gives a, 27 gives bb. After a
    // fixed-length prefix, this suffix alone makes every word unique.
    int n = index;
    do {
        w += QChar('a' + n % 26);
        n /= 26;
    } while (n > 0);
    return w;
}

QString translation(int index)
{
    static const QString chars = QStringLiteral("的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处队南给色光门即保治北造百规热领七海口东导器压志世金增争济阶油思术极交受联什认六共权收证改清己美再采转更单风切打白教速花带安场身车例真务具万每目至达走积示议声报斗完类八离华名确才科张信马节话米整空元况今集温传土许步群广石记需段研界拉林律叫且究观越织装影算低持音众书布复容儿须际商非验连断深难近矿千周委素技备半办青省列习响约支般史感劳便团往酸历市克何除消构府称太准精值号率族维划选标写存候毛亲快效斯院查江型眼王按格养易置派层片始却专状育厂京识适属圆包火住调满县局照参红细引听该铁价严");
    quint32 h = quint32(index) * 2246822519u + 374761393u;
    QString t;
    // Two to four characters; translations may repeat.
    const int length = 2 + int(h % 3);
    for (int i = 0; i < length; ++i, h /= 7)
        t += chars.at(int((h + quint32(i) * 97u) % quint32(chars.size())));
    return t;
}

QString wordBank(const QString &dir, int rows)
{
    const QString folder = QStringLiteral("%1/rows-%2").arg(dir).arg(rows);
    const QString path = folder + QStringLiteral("/ecdict.mdb");
    // An existing file is reused as it is, without checking its rows.
    if (!QFile::exists(path)) {
        QDir().mkpath(folder);
        const double t0 = nowMs();
        QList<wordstore::Word> words;
        words.reserve(rows);
        for (int i = 0; i < rows; ++i)
            words.append({word(i), translation(i)});
        wordstore::createStore(path, words);
        line(QStringLiteral("  (made a word bank of %1 rows in %2 s)").arg(rows).arg((nowMs() - t0) / 1000, 0, 'f', 1));
    }
    return path;
}

namespace {

quint64 mix(quint64 x)
{
    // Scrambles the bits so that neighbouring indices give unrelated values. The same input always
    // gives the same output, so the banks match from run to run.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

double unit(quint64 h)
{
    // h >> 11 is at most 2^53 − 1, so with a half added the quotient lies strictly between 0 and
    // 1, and the log in realWord never sees 0.
    return (double(h >> 11) + 0.5) / 9007199254740992.0;
}

} // namespace

QString realWord(int index)
{
    // Log-normal lengths: median 18, mean about 25, one entry in a thousand
    // longer than 200 characters.
    const quint64 h = mix(quint64(index));
    // Box–Muller: two uniforms give z, a standard normal value.
    const double z = std::sqrt(-2 * std::log(unit(h))) * std::cos(6.283185307179586 * unit(mix(h)));
    // z = 0 gives exp(2.9), about 18, the median; the result is clamped to 2..400.
    const int length = qBound(2, int(std::exp(2.9 + 0.8 * z)), 400);
    static const char *syllables[] = {"ba", "ce", "di", "fo", "gu", "ha", "je", "ki", "lo", "mu", "na", "pe",
                                      "ri", "so", "tu", "va", "we", "xi", "yo", "zu", "th", "ng", "st", "er"};
    // The last token is the index in base 26: no two entries alike.
    QString tail;
    int n = index;
    do {
        tail += QChar('a' + n % 26);
        n /= 26;
    } while (n > 0);
    QString w;
    w.reserve(length + 8);
    quint64 r = mix(h ^ 0x5bd1e995u);
    // Groups of one to four two-letter syllables, each followed by a space, until one more would
    // reach length together with the tail.
    while (w.size() + tail.size() + 1 < length) {
        const int letters = 2 + int(r % 4) * 2;
        for (int i = 0; i < letters && w.size() + tail.size() + 1 < length; i += 2, r = mix(r))
            w += QLatin1String(syllables[r % 24]);
        w += QLatin1Char(' ');
    }
    return w + tail;
}

QString realTranslation(int index)
{
    static const QString chars = QStringLiteral(
        "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方后多定"
        "行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好应开它合还因由其些"
        "然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公");
    quint64 r = mix(quint64(index) ^ 0x27d4eb2fu);
    // Two to ten characters.
    const int length = 2 + int(r % 9);
    QString t;
    for (int i = 0; i < length; ++i, r = mix(r))
        t += chars.at(int(r % quint64(chars.size())));
    return t;
}

QString realBank(const QString &dir, int rows, bool gaps)
{
    const QString folder = QStringLiteral("%1/real-%2").arg(dir).arg(rows);
    const QString plain = folder + QStringLiteral("/ecdict.mdb");
    if (!QFile::exists(plain)) {
        QDir().mkpath(folder);
        const double t0 = nowMs();
        {
            // Scoped so that the word list is freed once the store is written.
            QList<wordstore::Word> words;
            words.reserve(rows);
            for (int i = 0; i < rows; ++i)
                words.append({realWord(i), realTranslation(i)});
            wordstore::createStore(plain, words);
        }
        line(QStringLiteral("  (made a bank of %1 rows of real-length text in %2 s)")
                 .arg(rows)
                 .arg((nowMs() - t0) / 1000, 0, 'f', 1));
    }
    if (!gaps)
        return plain;
    // The gapped bank is a copy of the plain one, made once, with about one row in a hundred
    // deleted.
    const QString gapFolder = folder + QStringLiteral("-gaps");
    const QString gapped = gapFolder + QStringLiteral("/ecdict.mdb");
    if (!QFile::exists(gapped)) {
        QDir().mkpath(gapFolder);
        if (!QFile::copy(plain, gapped))
            throw std::runtime_error("cannot copy the word bank");
        wordstore::Connection c(gapped);
        // 1 % of the rows, spread at random, through the store's triggers.
        if (!c.exec(QStringLiteral("DELETE FROM d_dict WHERE ((rowid * 2654435761) & 4294967295) % 100 = 0")))
            throw std::runtime_error("cannot delete rows: " + c.lastError().text().toStdString());
    }
    return gapped;
}

// Reads up to rows rows in rowid order, starting at rowid. A row counts when its word or
// translation is non-empty, and a read that counted none throws, so it is never timed as a floor.
void floorRead(const QString &bank, qint64 rowid, int rows)
{
    wordstore::Connection c(bank);
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT rowid, d_name, d_china FROM d_dict WHERE rowid >= ? ORDER BY rowid LIMIT ?"));
    q.addBindValue(rowid);
    q.addBindValue(rows);
    if (!q.exec())
        throw std::runtime_error("floor: the select failed");
    int read = 0;
    while (q.next())
        read += q.value(1).toString().isEmpty() && q.value(2).toString().isEmpty() ? 0 : 1;
    if (read == 0)
        throw std::runtime_error("floor: no row read");
}

QString spread(const Sample &s, int decimals)
{
    return QStringLiteral("%1 / %2 / %3")
        .arg(s.min(), 0, 'f', decimals)
        .arg(s.median(), 0, 'f', decimals)
        .arg(s.max(), 0, 'f', decimals);
}

void figure(const QString &what, const Sample &value, const Sample &floor, const QString &floorWhat, double limit,
            bool ratio)
{
    // ratio: the limit is a multiple of the floor's median; else milliseconds.
    const double shown = ratio ? value.median() / floor.median() : value.median();
    const bool met = shown <= limit;
    std::printf("  %-44s %s ms (min/median/max, %zu runs)\n", qPrintable(what), qPrintable(spread(value)),
                value.ms.size());
    // The floor line is printed only when floor runs were taken.
    if (!floor.ms.empty())
        std::printf("  %-44s %s ms (same runs, interleaved)\n", qPrintable(QStringLiteral("  floor: ") + floorWhat),
                    qPrintable(spread(floor)), floor.ms.size());
    if (ratio)
        std::printf("  %-44s %.2fx the floor (target at most %gx) %s\n", "  figure", shown, limit, met ? "met" : "MISSED");
    else
        std::printf("  %-44s %.3f ms (target at most %g ms) %s\n", "  figure", shown, limit, met ? "met" : "MISSED");
    std::fflush(stdout);
}

namespace {
// Finds the line that starts with field and returns its first number: "VmRSS:   12345 kB" gives
// 12345. Returns -1 when the file cannot be read or the field is absent.
long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n')) {
        if (l.startsWith(field))
            return l.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}
} // namespace

long residentKb()
{
    // Current resident size in kB.
    return statusKb("VmRSS:");
}

long peakResidentKb()
{
    // Highest resident size so far, in kB.
    return statusKb("VmHWM:");
}

} // namespace bench
