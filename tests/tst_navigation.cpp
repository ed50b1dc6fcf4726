// The start screen, showing and unloading screens, the screen return, the
// browser links and the end of the program.
#include "support/fakes.h"

#include "app/formwindow.h"
#include "app/weblinks.h"
#include "wordstore/wordstore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <functional>

// Lets a std::function be stored in a QTest data column, so that each row can carry its own
// throwing callable.
Q_DECLARE_METATYPE(std::function<void()>)

class NavigationTest : public QObject {
    Q_OBJECT

private:
    // Finds the widget that leads back from screen `s` by its object name. Form4 accepts only
    // Command2. Every other screen takes the first of Command1, Image1 or Command2 that exists. It
    // returns null when none is found.
    static QWidget *backButton(Screen &s)
    {
        for (const char *name : {"Command1", "Image1", "Command2"}) {
            // Form4's way back is Command2; the others' Command1 or Image1.
            if (s.name() == QLatin1String("Form4") && QLatin1String(name) != QLatin1String("Command2"))
                continue;
            if (auto *w = s.window()->findChild<QWidget *>(QString::fromLatin1(name)))
                return w;
        }
        return nullptr;
    }

private slots:
    void startsWithTheStartScreenAlone()
    {
        TestProgram t;
        t.program->start();
        // Only the start screen may be visible after start. The loop below also checks that no
        // other screen has been loaded in the background.
        const auto windows = TestProgram::visibleWindows();
        QCOMPARE(windows.size(), 1);
        QWidget *w = windows.first();
        QCOMPARE(w, t.program->main().window());
        QCOMPARE(w->windowTitle(), QStringLiteral("岚溪英语通v0.1测试版"));
        QCOMPARE(w->geometry(), QRect(307, 59, 803, 598));
        QCOMPARE(w->focusPolicy(), Qt::NoFocus);
        // `isLoaded` must be true for the start screen and false for every other screen the
        // runtime knows.
        for (Screen *s : t.runtime().screens())
            QCOMPARE(s->isLoaded(), s == &t.program->main());
    }

    // The eight picture buttons sit on one row at y 496, each 75 by 27. Only their left edges and
    // tool tips differ.
    void pictureButtonsHaveTheirPlacesAndTips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("tip");
        QTest::newRow("Image1") << "Image1" << 159 << "正在建设中";
        QTest::newRow("Image2") << "Image2" << 237 << "朗读文章";
        QTest::newRow("Image3") << "Image3" << 317 << "添加和查看字典中的单词";
        QTest::newRow("Image4") << "Image4" << 397 << "开始记单词游戏";
        QTest::newRow("Image5") << "Image5" << 476 << "正在建设中";
        QTest::newRow("Image6") << "Image6" << 555 << "到作者网站上给岚溪留言";
        QTest::newRow("Image7") << "Image7" << 633 << "关于本软件的说明";
        QTest::newRow("Image8") << "Image8" << 712 << "退出本软件";
    }
    void pictureButtonsHaveTheirPlacesAndTips()
    {
        QFETCH(QString, name);
        QFETCH(int, left);
        QFETCH(QString, tip);
        TestProgram t;
        t.program->start();
        auto *b = t.program->main().window()->findChild<PictureButton *>(name);
        QVERIFY(b);
        QCOMPARE(b->geometry(), QRect(left, 496, 75, 27));
        QCOMPARE(b->toolTip(), tip);
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }

    void screensOpenFromTheStartScreen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QRect>("place");
        QTest::newRow("Image2") << "Image2" << "Form2" << QRect(466, 233, 623, 375);
        QTest::newRow("Image3") << "Image3" << "Form1" << QRect(466, 233, 623, 375);
        QTest::newRow("Image4") << "Image4" << "Form4" << QRect(469, 255, 623, 375);
        QTest::newRow("Image7") << "Image7" << "Form3" << QRect(466, 233, 621, 373);
    }
    // Opens each screen from its start-screen button, then checks where it is placed, that a
    // second click reuses the same window, and that its way back unloads only that screen.
    void screensOpenFromTheStartScreen()
    {
        QFETCH(QString, button);
        QFETCH(QString, screen);
        QFETCH(QRect, place);
        TestProgram t;
        // Voices are made available here, so that screens which use speech load with no error.
        t.speech.noVoices = false;
        // The editor opens the word bank in the working folder when it loads.
        wordstore::createStore(t.dir() + QStringLiteral("/ecdict.mdb"),
                               {{"apple", "苹果"}, {"pear", "梨"}, {"plum", "李子"}});
        t.program->start();
        Screen &s = t.runtime().screen(screen);
        click(t.program->main().window()->findChild<QWidget *>(button));
        QVERIFY2(t.messages.errors.isEmpty(), qPrintable(t.messages.errors.join('\n')));
        QVERIFY(s.isLoaded());
        QWidget *first = s.window();
        QCOMPARE(first->geometry(), place);
        QVERIFY(first->isVisible());
        QVERIFY(t.program->main().isLoaded()); // modeless: the start screen stays

        // A second click only brings the same window back: no second load.
        click(t.program->main().window()->findChild<QWidget *>(button));
        // The window pointer is compared, so a reload that built a new window would fail here even
        // though the screen still counts as loaded.
        QCOMPARE(s.window(), first);

        // Its way back unloads it alone and brings the start screen back.
        QWidget *mainWindow = t.program->main().window();
        click(backButton(s));
        TestProgram::settle();
        QVERIFY(!s.isLoaded());
        QCOMPARE(t.program->main().window(), mainWindow);
        // After the way back, only the original start-screen window is visible: it was neither
        // recreated nor joined by another window.
        QCOMPARE(TestProgram::visibleWindows(), QList<QWidget *>{mainWindow});
        QCOMPARE(t.endCount, 0);
    }

    void screenReturnReloadsAClosedStartScreen()
    {
        TestProgram t;
        t.program->start();
        MainForm &m = t.program->main();
        // Opens the about page and the word bank editor first, so that closing the start screen
        // with Image8 still leaves two windows and the program does not end.
        click(m.Image7);
        click(m.Image3);
        click(m.Image8); // the start screen goes, the others stay
        TestProgram::settle();
        QVERIFY(!m.isLoaded());
        QCOMPARE(t.endCount, 0);
        QCOMPARE(TestProgram::visibleWindows().size(), 2);

        // The about page's return brings the start screen back at its first geometry and unloads
        // only the about page. The editor stays loaded.
        click(t.program->form3().Image1);
        TestProgram::settle();
        QVERIFY(m.isLoaded());
        QCOMPARE(m.window()->geometry(), QRect(307, 59, 803, 598));
        QVERIFY(t.program->form1().isLoaded());
        QVERIFY(!t.program->form3().isLoaded());

        // The last screen's return still brings the start screen back.
        click(m.Image8);
        // With the start screen gone, Form1 is the last screen loaded. Its return reloads the
        // start screen instead of ending the program.
        click(t.program->form1().Command1);
        TestProgram::settle();
        QVERIFY(m.isLoaded());
        QCOMPARE(t.endCount, 0);
    }

    void exitAndCloseBoxEndTheProgramOnlyWhenNothingIsLeft_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Image8") << false;
        QTest::newRow("close box") << true;
    }
    void exitAndCloseBoxEndTheProgramOnlyWhenNothingIsLeft()
    {
        QFETCH(bool, closeBox);
        TestProgram t;
        t.program->start();
        MainForm &m = t.program->main();
        // Leaves the start screen either by Image8 or by its window's close box, depending on the
        // row, so both ways must behave alike.
        auto leave = [&] {
            if (closeBox)
                m.window()->close();
            else
                click(m.Image8);
            TestProgram::settle();
        };
        // With the about page still open, leaving the start screen must not end the program.
        click(m.Image7);
        leave();
        QVERIFY(!m.isLoaded());
        QVERIFY(t.program->form3().isLoaded());
        QCOMPARE(t.endCount, 0);

        // Returning from the about page unloads it and reloads the start screen, which is now the
        // only screen. Leaving it then ends the program exactly once.
        click(t.program->form3().Image1);
        TestProgram::settle();
        leave();
        QVERIFY(!t.runtime().anyLoaded());
        QCOMPARE(t.endCount, 1);
    }

    void form4CloseBoxUnloadsWithoutReturning()
    {
        TestProgram t;
        t.program->start();
        MainForm &m = t.program->main();
        click(m.Image4[0]);
        QVERIFY(t.program->form4().isLoaded());
        // Image8 unloads the start screen first, so the quiz is the last screen when its close box
        // is used.
        click(m.Image8);
        t.program->form4().window()->close();
        TestProgram::settle();
        QVERIFY(!t.program->form4().isLoaded());
        QVERIFY(!m.isLoaded()); // no screen return: the start screen is not brought back
        QCOMPARE(t.endCount, 1);
    }

    void webButtonsOpenTheirAddresses()
    {
        TestProgram t;
        t.program->start();
        MainForm &m = t.program->main();
        // Image1 and Image5 open their pages and leave the start screen loaded. The order of
        // `opened` follows the order of the clicks.
        click(m.Image1);
        click(m.Image5);
        QVERIFY(m.isLoaded());
        // Image6 unloads the start screen, and since no other screen is open, the program ends.
        click(m.Image6); // opens the message board, then the start screen goes
        TestProgram::settle();
        QCOMPARE(t.browser.opened,
                 QStringList({weblinks::homePage, weblinks::fortunePage, weblinks::messageBoard}));
        QVERIFY(!m.isLoaded());
        QCOMPARE(t.endCount, 1);

        // What the addresses are to each other: the fortune page is "suanming/"
        // under the home page, and the message board is on another host (a blog's).
        const QUrl home(t.browser.opened[0], QUrl::StrictMode), fortune(t.browser.opened[1], QUrl::StrictMode),
            board(t.browser.opened[2], QUrl::StrictMode);
        for (const QUrl &url : {home, fortune, board}) {
            QVERIFY2(url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
                         && !url.host().isEmpty(),
                     qPrintable(url.toString()));
        }
        // QUrl::resolved treats "suanming/" as relative: a home page ending in a slash gets it
        // appended, and one without a slash has its last path segment replaced.
        QCOMPARE(fortune, home.resolved(QUrl(QStringLiteral("suanming/"))));
        QVERIFY2(board.host() != home.host(), qPrintable(board.toString()));
    }

    void aBrowserThatCannotStartIsReportedAndTheProgramGoesOn()
    {
        TestProgram t;
        // With the browser set to fail, each of the three buttons reports one error. Image6's
        // failure comes before it unloads the start screen.
        t.browser.fail = true;
        t.program->start();
        MainForm &m = t.program->main();
        for (QWidget *b : {static_cast<QWidget *>(m.Image1), static_cast<QWidget *>(m.Image5),
                           static_cast<QWidget *>(m.Image6)})
            click(b);
        TestProgram::settle();
        QCOMPARE(t.messages.errors.size(), 3);
        QVERIFY(t.messages.errors.last().contains(weblinks::messageBoard));
        QVERIFY(m.isLoaded()); // Image6 fails before its unload
        QCOMPARE(t.endCount, 0);
        // The program still answers: the about page opens after the three failures.
        click(m.Image7);
        QVERIFY(t.program->form3().isLoaded());
    }

    // Runs XdgBrowser against a shell script that sleeps one second and then writes its argument
    // count and each argument, each followed by '|', to `out`.
    void theDesktopBrowserGetsTheAddressAsItsOnlyArgumentAndIsNotWaitedFor()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("args");
        const QString script = dir.filePath("browser");
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nsleep 1\nprintf '%s|' \"$#\" \"$@\" > '%1'\n").arg(out).toUtf8());
        f.close();
        // The script must be executable by its owner, or open cannot start it.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // The address holds a space, a semicolon, a $(...) and an ampersand. The expected
        // "1|address|" shows it arrived as exactly one argument, with none of these characters
        // split or run by a shell.
        const QString address = QStringLiteral("http://www.lanxi.example/a b;$(touch x)&c");
        QElapsedTimer timer;
        timer.start();
        XdgBrowser(script).open(address);
        // The call must return in under 900 ms, while the script is still in its one-second sleep,
        // so the browser is started and not waited for.
        QVERIFY(timer.elapsed() < 900); // not waited for
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
        // The shell redirection creates `out` before printf writes to it. Waiting for a non-zero
        // size avoids reading the file while it is still empty.
        QTRY_COMPARE_WITH_TIMEOUT(QFile(out).size() > 0, true, 5000);
        QFile result(out);
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(result.readAll()), QStringLiteral("1|%1|").arg(address));

        // A browser program that does not exist makes open throw AppError instead of failing
        // silently.
        QVERIFY_THROWS_EXCEPTION(AppError, XdgBrowser(dir.filePath("no-such-browser")).open(address));
    }

    void anErrorInAHandlerIsShownAndTheProgramGoesOn_data()
    {
        QTest::addColumn<std::function<void()>>("fail");
        QTest::addColumn<QString>("shown");
        // AppError and StoreError show their own text. A std::runtime_error has its what()
        // prefixed, and anything else thrown gets a fixed message.
        QTest::newRow("AppError") << std::function<void()>([] { throw AppError(QStringLiteral("出错了")); })
                                  << "出错了";
        QTest::newRow("StoreError")
            << std::function<void()>([] { throw wordstore::StoreError(QStringLiteral("词库坏了")); }) << "词库坏了";
        QTest::newRow("std::runtime_error")
            << std::function<void()>([] { throw std::runtime_error("disk full"); }) << "程序出错：disk full";
        QTest::newRow("not a standard exception") << std::function<void()>([] { throw 42; })
                                                  << "程序出错：发生了未知的错误。";
    }
    void anErrorInAHandlerIsShownAndTheProgramGoesOn()
    {
        QFETCH(std::function<void()>, fail);
        QFETCH(QString, shown);
        TestProgram t;
        t.program->start();
        // `handle` must catch whatever `fail` throws, show it as one error, and return normally.
        t.runtime().handle(fail);
        QCOMPARE(t.messages.errors, QStringList{shown});
        QVERIFY(t.program->main().isLoaded());
        QCOMPARE(t.endCount, 0);
        click(t.program->main().Image7); // still answers clicks
        QVERIFY(t.program->form3().isLoaded());

        // A handler that unloads the last screen and then fails still ends the program.
        t.runtime().handle([&] {
            // Both screens are unloaded before the throw. The program must still end, and only
            // once, even though the handler did not finish.
            t.runtime().unload(t.program->form3());
            t.runtime().unload(t.program->main());
            fail();
        });
        QCOMPARE(t.messages.errors, QStringList({shown, shown}));
        QCOMPARE(t.endCount, 1);
    }
};

// Builds the test runner's main function around NavigationTest.
QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
