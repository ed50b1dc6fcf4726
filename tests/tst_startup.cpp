// Application-wide set-up and the real message boxes and random source.
#include "support/fakes.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every other slot, so each check sees the application-wide set-up.
    void initTestCase() { setUpApplication(); }

    void songTypefaceHasAChineseStandIn()
    {
        // QFontInfo reports the family that is actually used, after any substitution, not the one
        // requested.
        const QString family = QFontInfo(QFont(QStringLiteral("宋体"), 20)).family();
        QVERIFY2(family.contains(QLatin1String("CJK")) || family.contains(QLatin1String("UMing")),
                 qPrintable(family));
    }

    void startScreenLoadsNeitherTheSpeechEngineNorTheWordStore()
    {
        const auto engineLoaded = [] {
            // RTLD_NOLOAD only returns a handle if the library is already mapped, so the check
            // never loads it; dlclose drops the extra reference that a successful lookup takes.
            void *handle = dlopen(qPrintable(speech::EspeakBackend::defaultLibrary), RTLD_LAZY | RTLD_NOLOAD);
            if (handle)
                dlclose(handle);
            return handle != nullptr;
        };
        // Checked before any Program exists: linking the test alone must not map the engine.
        QVERIFY2(!engineLoaded(), "the program's own libraries pull in the speech engine");
        // The real engine, in a folder without a word bank.
        QTemporaryDir dir;
        const QString oldDir = QDir::currentPath();
        // Inside an empty temporary folder the default word bank cannot be found, so an attempt to
        // open it at start-up would show up as an error or a connection.
        QDir::setCurrent(dir.path());
        RecordingMessages messages;
        RecordingBrowser browser;
        ScriptedRandom random;
        speech::EspeakBackend engine(speech::EspeakBackend::Output::Memory);
        {
            Program program({&messages, &browser, &random, &engine});
            program.runtime().setEndAction([] {});
            program.start();
            QVERIFY(QTest::qWaitForWindowExposed(program.main().window()));
            QCOMPARE(messages.errors, QStringList());
            QVERIFY(!engineLoaded());
            // No QSqlDatabase connection is registered, so the start screen never touched the word
            // store.
            QCOMPARE(QSqlDatabase::connectionNames(), QStringList());

            // The first speaking screen starts the engine.
            click(program.main().Image2);
            QVERIFY(program.form2().isLoaded());
            // The library is mapped only once Form2 is up, so loading it is the speaking screen's
            // job.
            QVERIFY(engineLoaded());
            QCOMPARE(messages.errors, QStringList());
        }
        TestProgram::settle();
        QDir::setCurrent(oldDir);
    }

    // The real boxes of the message service, read and closed as soon as they are up.
    void boxesHaveTheTitleTheTextAChineseOkAndNoIcon_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("message") << "message" << "添加单词为空，请重新输入!";
        QTest::newRow("error box") << "error" << "无法打开词库 ecdict.mdb：文件不存在。";
        QTest::newRow("question") << "question" << "确定要删除单词“apple”吗？";
    }
    void boxesHaveTheTitleTheTextAChineseOkAndNoIcon()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QMessageBox *seen = nullptr;
        QString title, shownText, okText;
        QList<QMessageBox::StandardButton> buttons;
        // Starting from Warning means that NoIcon can only come from a box that was actually read.
        QMessageBox::Icon icon = QMessageBox::Warning;
        // Looks for the modal box until it is up, then reads it and closes it.
        QTimer watch;
        watch.setInterval(10);
        // message(), error() and question() block in the box's modal loop, so the check has to run
        // from a timer that fires inside that loop.
        connect(&watch, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (modal && !box)
                modal->close(); // some other dialog: closed, so that the test goes on
            // seen stops the same box from being read twice while it is still closing; clicking
            // its first button closes it and lets the call below return.
            if (!box || box == seen)
                return;
            seen = box;
            title = box->windowTitle();
            icon = box->icon();
            shownText = box->text();
            for (QAbstractButton *b : box->buttons())
                buttons << box->standardButton(b);
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                okText = ok->text();
            box->buttons().first()->click();
        });
        watch.start();
        DialogMessages messages;
        if (kind == QLatin1String("message"))
            messages.message(text);
        else if (kind == QLatin1String("error"))
            messages.error(text);
        else
            messages.question(text);
        watch.stop();

        QVERIFY2(seen, "no modal message box came up");
        QCOMPARE(title, QStringLiteral("岚溪英语通"));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(shownText, text);
        // A question's own buttons are not checked here; only its title, icon and text are.
        if (kind == QLatin1String("question"))
            return; // its buttons are the question's own
        // A message or an error shows one Ok button, labelled in Chinese.
        QCOMPARE(buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        QCOMPARE(okText, QStringLiteral("确定"));
    }

    void clockRandomStaysBelowOneAndVaries()
    {
        ClockRandom random;
        QSet<double> seen;
        for (int i = 0; i < 10000; ++i) {
            const double r = random.next();
            // Every draw must lie in [0, 1).
            QVERIFY(r >= 0.0 && r < 1.0);
            seen.insert(r);
        }
        // More than 9990 distinct values in 10000 draws allows at most nine repeats.
        QVERIFY(seen.size() > 9990); // draws within one clock tick still differ
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
