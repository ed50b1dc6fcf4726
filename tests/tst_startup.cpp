// Application-wide set-up and the real message box and random source.
#include "support/fakes.h"

#include <QAbstractButton>
#include <QSqlDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(); }

    void songTypefaceHasAChineseStandIn()
    {
        const QString family = QFontInfo(QFont(QStringLiteral("宋体"), 20)).family();
        QVERIFY2(family.contains(QLatin1String("CJK")) || family.contains(QLatin1String("UMing")),
                 qPrintable(family));
    }

    void startScreenLoadsNeitherTheSpeechEngineNorTheWordStore()
    {
        const auto engineLoaded = [] {
            void *handle = dlopen(qPrintable(speech::EspeakBackend::defaultLibrary), RTLD_LAZY | RTLD_NOLOAD);
            if (handle)
                dlclose(handle);
            return handle != nullptr;
        };
        QVERIFY2(!engineLoaded(), "the program's own libraries pull in the speech engine");
        // The real engine, in a folder without a word bank.
        QTemporaryDir dir;
        const QString oldDir = QDir::currentPath();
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
            QCOMPARE(QSqlDatabase::connectionNames(), QStringList());

            // The first speaking screen starts the engine.
            click(program.main().Image2);
            QVERIFY(program.form2().isLoaded());
            QVERIFY(engineLoaded());
            QCOMPARE(messages.errors, QStringList());
        }
        TestProgram::settle();
        QDir::setCurrent(oldDir);
    }

    void messageBoxHasTheTitleAChineseOkAndNoIcon()
    {
        QString title, okText;
        int buttons = -1;
        QMessageBox::Icon icon = QMessageBox::Warning;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            icon = box->icon();
            buttons = box->buttons().size();
            okText = box->button(QMessageBox::Ok)->text();
            box->accept();
        });
        DialogMessages().message(QStringLiteral("添加单词为空，请重新输入!"));
        QCOMPARE(title, QStringLiteral("岚溪英语通"));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons, 1);
        QCOMPARE(okText, QStringLiteral("确定"));
    }

    void clockRandomStaysBelowOneAndVaries()
    {
        ClockRandom random;
        QSet<double> seen;
        for (int i = 0; i < 10000; ++i) {
            const double r = random.next();
            QVERIFY(r >= 0.0 && r < 1.0);
            seen.insert(r);
        }
        QVERIFY(seen.size() > 9990); // draws within one clock tick still differ
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
