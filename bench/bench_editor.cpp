// The word-bank editor: opening it until the grid has painted its first rows,
// the "last" button, and adding words through its data control.
#include "bench_common.h"

#include "support/fakes.h"
#include "wordstore/connection.h"
#include "wordstore/wordtable.h"

#include <QApplication>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTableView>
#include <stdexcept>

namespace bench {
namespace {

// The program on recording services, working in the folder of a word bank.
class Editor : public QObject {
public:
    // Switches the process's working directory to the bank's folder before the Program is built;
    // nothing here switches it back, so openEditor saves and restores it.
    explicit Editor(const QString &bank)
    {
        QDir::setCurrent(QFileInfo(bank).absolutePath());
        // The services are members declared before program, so they outlive it; the program gets
        // only their addresses.
        program = std::make_unique<Program>(Runtime::Services{&messages, &browser, &random, &speech});
        program->runtime().setEndAction([] {});
        // Installed on the whole application so that paints of the grid's viewport reach
        // eventFilter; Qt removes the filter when this object is destroyed.
        qApp->installEventFilter(this);
    }
    ~Editor() override
    {
        // The program goes first, while the services it points at still exist.
        program.reset();
        TestProgram::settle();
    }

    // Shows the editor as the start screen's button does; returns the time
    // until the grid has painted.
    double open()
    {
        // Timed from before the click is handled to the grid's first paint after it. Errors are
        // checked outside the clock, and since they are never cleared here, one error makes every
        // later open throw.
        const double t0 = nowMs();
        program->runtime().handle([this] { program->main().onImage3Click(); });
        waitForGridPaint();
        const double ms = nowMs() - t0;
        if (!messages.errors.isEmpty())
            throw std::runtime_error("the editor did not open: " + messages.errors.join('\n').toStdString());
        return ms;
    }

    double clickLast()
    {
        const double t0 = nowMs();
        click(form1().Adodc1->lastButton());
        waitForGridPaint();
        return nowMs() - t0;
    }

    void back()
    {
        // Settles before returning, so the work of leaving the editor is done before the next
        // timed open starts.
        program->runtime().handle([this] { form1().onCommand1Click(); });
        TestProgram::settle();
    }

    Form1 &form1() { return program->form1(); }

    void waitForGridPaint()
    {
        // Only paints after this reset count. Events are pumped in slices of up to 5 ms, and after
        // 10000 ms without a grid paint the wait throws.
        m_gridPainted = false;
        const double t0 = nowMs();
        while (!m_gridPainted) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (nowMs() - t0 > 10000)
                throw std::runtime_error("the grid did not paint");
        }
    }

    RecordingMessages messages;
    RecordingBrowser browser;
    ScriptedRandom random;
    TestSpeech speech;
    std::unique_ptr<Program> program;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every event of the application passes here, so DataGrid1 is checked for null first. A
        // table view paints in its viewport, hence that comparison. Returning false lets each
        // event go on.
        if (event->type() == QEvent::Paint && program->form1().DataGrid1
            && watched == program->form1().DataGrid1->viewport())
            m_gridPainted = true;
        return false;
    }

private:
    bool m_gridPainted = false;
};

} // namespace

void openEditor(const QString &dir)
{
    heading(QStringLiteral("Editor: open to the grid's first painted rows, 1000000 rows of real-length text"));
    const QString oldDir = QDir::currentPath();
    // Each pass has its own bank and Editor, destroyed at the end of the pass, so one Program
    // exists at a time.
    for (const bool gaps : {false, true}) {
        const QString bank = realBank(dir, 1000000, gaps);
        Editor editor(bank);
        editor.open(); // warms the file cache
        editor.back();
        Sample open, floor;
        // The 30 timed opens alternate one by one with 30 floor reads, so both see the same file
        // cache; back() stays outside both clocks.
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 10; ++i) {
                open.add(editor.open());
                editor.back();
                const double t0 = nowMs();
                floorRead(bank, 1, 256); // the same open and a page of rows
                floor.add(nowMs() - t0);
            }
        }
        figure(QStringLiteral("open, %1").arg(gaps ? "1% deleted" : "no gaps"), open, floor,
               QStringLiteral("open + SELECT 256 rows by rowid"), 20, false);

        Sample last;
        // Each try opens the editor untimed, so every timed click starts from a fresh grid. The
        // current row is then checked against the last row of the grid's model.
        for (int i = 0; i < 3; ++i) {
            editor.open();
            last.add(editor.clickLast());
            if (editor.form1().Adodc1->currentRow() != editor.form1().DataGrid1->model()->rowCount() - 1)
                throw std::runtime_error("\"last\" did not reach the last row");
            editor.back();
        }
        line(QStringLiteral("  \"last\" button, %1: %2 ms (min/median/max)").arg(gaps ? "1% deleted" : "no gaps",
                                                                                 spread(last)));
    }
    QDir::setCurrent(oldDir);
}

void addWord(const QString &dir)
{
    heading(QStringLiteral("Adding a word (the store's add, model updated), 1000000 rows of real-length text"));
    for (const bool gaps : {false, true}) {
        // A copy, so that the other benchmarks see the bank as made.
        const QString bank = QStringLiteral("%1/add/ecdict.mdb").arg(dir);
        QDir().mkpath(QFileInfo(bank).absolutePath());
        // QFile::copy does not overwrite an existing file, so the previous pass's copy is removed
        // first; table and plain belong to that pass and are already closed.
        QFile::remove(bank);
        if (!QFile::copy(realBank(dir, 1000000, gaps), bank))
            throw std::runtime_error("cannot copy the word bank");
        wordstore::WordTable table(bank);
        wordstore::Connection plain(bank);
        QSqlQuery q(plain.database());
        int next = 0;
        Sample add, floor;
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 50; ++i) {
                double t0 = nowMs();
                // Store words use indices 2000000 + next and plain ones 3000000 + next, with next
                // below 150, so the two ranges never meet.
                table.addWord(realWord(2000000 + next) + QStringLiteral(" added"), realTranslation(next));
                add.add(nowMs() - t0);
                q.prepare(QStringLiteral("INSERT INTO d_dict (d_name, d_china) VALUES (?, ?)"));
                q.addBindValue(realWord(3000000 + next) + QStringLiteral(" plain"));
                q.addBindValue(realTranslation(next));
                // Only BEGIN IMMEDIATE, the insert and COMMIT are timed; prepare and binding come
                // before the clock.
                t0 = nowMs();
                if (!plain.exec(QStringLiteral("BEGIN IMMEDIATE")) || !q.exec() || !plain.exec(QStringLiteral("COMMIT")))
                    throw std::runtime_error("the plain insert failed");
                floor.add(nowMs() - t0);
                ++next;
            }
        }
        figure(QStringLiteral("add, %1").arg(gaps ? "1% deleted" : "no gaps"), add, floor,
               QStringLiteral("a bare committed INSERT"), 3, true);
    }
}

void memory(const QString &dir)
{
    heading(QStringLiteral("Resident memory of the program: quiz open, then the editor on 1000000 rows paged end to end"));
    const QString bank = realBank(dir, 1000000, true);
    // The probe reruns this executable with memprobe in its own process, so its peak (VmHWM)
    // covers only its own work, not the benchmarks run here before it.
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(env);
    probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("memprobe"), bank});
    if (!probe.waitForFinished(600000) || probe.exitCode() != 0)
        throw std::runtime_error("the memory probe failed: " + probe.readAllStandardError().toStdString());
    // Six kB figures in the order memoryProbe appends them; a missing field reads as 0 through
    // value().
    const QList<QByteArray> kb = probe.readAllStandardOutput().trimmed().split(' ');
    auto mb = [&](int i) { return kb.value(i).toLong() / 1024.0; };
    line(QStringLiteral("  start screen %1 MB; quiz open after 20 turns %2 MB; editor open %3 MB; paged end to end "
                        "%4 MB; then 3000 page-ups %5 MB")
             .arg(mb(0), 0, 'f', 1)
             .arg(mb(1), 0, 'f', 1)
             .arg(mb(2), 0, 'f', 1)
             .arg(mb(3), 0, 'f', 1)
             .arg(mb(4), 0, 'f', 1));
    target(QStringLiteral("peak resident memory (VmHWM)"), mb(5), QStringLiteral("MB"), 70);
    // E.g. editor open at 50.0 MB, paged at 55.0 and page-ups at 58.0 give a growth of 8.0 MB,
    // under the limit of 10.
    target(QStringLiteral("growth from editor open to paged end to end"), qMax(mb(3), mb(4)) - mb(2),
           QStringLiteral("MB"), 10);
}

int memoryProbe(const QString &bank)
{
    QList<long> kb;
    {
        // Scoped so the program is torn down before the figures are printed.
        Editor editor(bank);
        editor.program->start();
        TestProgram::settle();
        kb.append(residentKb());
        editor.program->runtime().handle([&] { editor.program->main().onImage4Click(0); });
        Form4 &quiz = editor.program->form4();
        for (int i = 0; i < 20; ++i) {
            // The first scripted value runs (i + 0.5) / 20, from 0.025 to 0.975 over the 20 turns.
            editor.random.script = {(i + 0.5) / 20, 0.0};
            editor.program->runtime().handle([&] { quiz.onCommand1Click(); });
            QCoreApplication::processEvents();
        }
        if (!editor.messages.errors.isEmpty())
            throw std::runtime_error("the quiz failed: " + editor.messages.errors.join('\n').toStdString());
        kb.append(residentKb());
        editor.open();
        kb.append(residentKb());
        QTableView *grid = editor.form1().DataGrid1;
        QScrollBar *bar = grid->verticalScrollBar();
        // Steps the scrollbar by 256, waiting for each paint; the loop stops short of the maximum,
        // which is set afterwards.
        for (int v = 256; v < bar->maximum(); v += 256) {
            bar->setValue(v);
            editor.waitForGridPaint();
        }
        bar->setValue(bar->maximum());
        editor.waitForGridPaint();

        kb.append(residentKb());
        // As a user pages up from the last row.
        editor.clickLast();
        grid->setFocus();
        for (int i = 0; i < 3000; ++i) {
            QTest::keyClick(grid, Qt::Key_PageUp);
            editor.waitForGridPaint();
        }
        kb.append(residentKb());
        kb.append(peakResidentKb());
        editor.back();
    }
    QStringList out;
    for (long k : kb)
        out.append(QString::number(k));
    std::printf("%s\n", qPrintable(out.join(' ')));
    return 0;
}

} // namespace bench
