// The word-bank editor: opening it until the grid has painted its first rows,
// the "last" button, and adding words through its data control.
#include "bench_common.h"

#include "support/fakes.h"
#include "wordstore/connection.h"

#include <QApplication>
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
    explicit Editor(const QString &bank)
    {
        QDir::setCurrent(QFileInfo(bank).absolutePath());
        program = std::make_unique<Program>(Runtime::Services{&messages, &browser, &random, &speech});
        program->runtime().setEndAction([] {});
        qApp->installEventFilter(this);
    }
    ~Editor() override
    {
        program.reset();
        TestProgram::settle();
    }

    // Shows the editor as the start screen's button does; returns the time
    // until the grid has painted.
    double open()
    {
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
        program->runtime().handle([this] { form1().onCommand1Click(); });
        TestProgram::settle();
    }

    Form1 &form1() { return program->form1(); }

    void waitForGridPaint()
    {
        m_gridPainted = false;
        while (!m_gridPainted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    RecordingMessages messages;
    RecordingBrowser browser;
    ScriptedRandom random;
    TestSpeech speech;
    std::unique_ptr<Program> program;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && program->form1().DataGrid1
            && watched == program->form1().DataGrid1->viewport())
            m_gridPainted = true;
        return false;
    }

private:
    bool m_gridPainted = false;
};

QString describe(const Sample &s)
{
    return QStringLiteral("median %1 ms (min %2, max %3, %4 runs)")
        .arg(s.median(), 0, 'f', 2)
        .arg(s.min(), 0, 'f', 2)
        .arg(s.max(), 0, 'f', 2)
        .arg(s.ms.size());
}

} // namespace

void openEditor(const QString &dir)
{
    heading(QStringLiteral("Opening the editor until the grid has painted its first rows"));
    const QString oldDir = QDir::currentPath();
    for (int rows : {100000, 1000000}) {
        Editor editor(wordBank(dir, rows));
        editor.open(); // warms the file cache
        editor.back();
        const Sample open = repeat(rows == 100000 ? 20 : 10, [&] {
            const double ms = editor.open();
            editor.back();
            return ms;
        });
        line(QStringLiteral("  %1 rows: open %2").arg(rows, 7).arg(describe(open)));
        target(QStringLiteral("opening the editor at %1 rows").arg(rows), open.median(), QStringLiteral("ms"), 100);

        const Sample last = repeat(rows == 100000 ? 10 : 3, [&] {
            editor.open();
            const double ms = editor.clickLast();
            if (editor.form1().Adodc1->currentRow() != rows - 1)
                throw std::runtime_error("\"last\" did not reach the last row");
            editor.back();
            return ms;
        });
        line(QStringLiteral("  %1 rows: \"last\" %2").arg(rows, 7).arg(describe(last)));
        if (rows == 100000)
            target(QStringLiteral("\"last\" at %1 rows").arg(rows), last.median(), QStringLiteral("ms"), 1000);
    }
    QDir::setCurrent(oldDir);
}

void addWord(const QString &dir)
{
    heading(QStringLiteral("Adding a word through the editor's data control at 100000 rows"));
    const QString oldDir = QDir::currentPath();
    // A copy, so that the other benchmarks see 100000 rows.
    const QString bank = QStringLiteral("%1/add/ecdict.mdb").arg(dir);
    QDir().mkpath(QFileInfo(bank).absolutePath());
    QFile::remove(bank);
    if (!QFile::copy(wordBank(dir, 100000), bank))
        throw std::runtime_error("cannot copy the word bank");
    {
        Editor editor(bank);
        editor.open();
        int next = 0;
        const Sample add = timeEach(50, [&] {
            editor.form1().Adodc1->addNew(QStringLiteral("added%1").arg(next++), QStringLiteral("新词"));
            editor.waitForGridPaint();
        });
        line(QStringLiteral("  each add a committed transaction, grid painted: %1").arg(describe(add)));
        target(QStringLiteral("adding a word at 100000 rows"), add.median(), QStringLiteral("ms"), 5);
        editor.back();
    }
    {
        // Where the time goes: the write alone, on a connection of the store's own.
        wordstore::Connection c(bank);
        QSqlQuery q(c.database());
        int next = 0;
        const Sample write = timeEach(50, [&] {
            q.prepare(QStringLiteral("INSERT INTO d_dict (d_name, d_china) VALUES (?, ?)"));
            q.addBindValue(QStringLiteral("written%1").arg(next++));
            q.addBindValue(QStringLiteral("新词"));
            if (!c.exec(QStringLiteral("BEGIN IMMEDIATE")) || !q.exec() || !c.exec(QStringLiteral("COMMIT")))
                throw std::runtime_error("the plain insert failed");
        });
        line(QStringLiteral("  of which the committed insert alone: %1").arg(describe(write)));
    }
    QDir::setCurrent(oldDir);
}

} // namespace bench
