#include "bench_common.h"

#include "wordstore/wordstore.h"

#include <QDir>
#include <QFile>
#include <cstdio>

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
    quint32 h = quint32(index) * 2654435761u;
    QString w;
    for (int i = 0; i < 3; ++i, h /= 20)
        w += QLatin1String(syllables[h % 20]);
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
    const int length = 2 + int(h % 3);
    for (int i = 0; i < length; ++i, h /= 7)
        t += chars.at(int((h + quint32(i) * 97u) % quint32(chars.size())));
    return t;
}

QString wordBank(const QString &dir, int rows)
{
    const QString folder = QStringLiteral("%1/rows-%2").arg(dir).arg(rows);
    const QString path = folder + QStringLiteral("/ecdict.mdb");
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

} // namespace bench
