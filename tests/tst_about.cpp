// The about page: its borderless window, its one picture button, no focus and
// no keys, and the same page at every opening.
#include "support/fakes.h"

#include "app/formwindow.h"
#include "app/pictures.h"

#include <QTest>

class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void thePageAsLaidOut()
    {
        TestProgram t;
        t.program->start();
        // Image7 on the start screen opens the about page.
        click(t.program->main().Image7);
        Form3 &page = t.program->form3();
        QVERIFY(page.isLoaded());
        auto *w = static_cast<FormWindow *>(page.window());
        QCOMPARE(w->windowTitle(), QStringLiteral("谢谢使用岚溪软件"));
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w->geometry(), QRect(466, 233, 621, 373));
        QCOMPARE(w->minimumSize(), w->maximumSize()); // cannot be resized
        QCOMPARE(w->backgroundPicture().toImage(), QImage(pictures::aboutBackground));

        // findChildren walks every descendant, hidden ones too, so a one-element list shows that
        // the picture button is the window's only widget.
        const QList<QWidget *> controls = w->findChildren<QWidget *>();
        QCOMPARE(controls, QList<QWidget *>{page.Image1});
        QCOMPARE(page.Image1->geometry(), QRect(288, 328, 75, 27));
        QVERIFY(page.Image1->toolTip().isEmpty());
        QCOMPARE(w->focusPolicy(), Qt::NoFocus);
        QCOMPARE(page.Image1->focusPolicy(), Qt::NoFocus);
        QVERIFY(!page.Image1->hasFocus());
    }

    void keysDoNothing()
    {
        TestProgram t;
        t.program->start();
        click(t.program->main().Image7);
        QWidget *w = t.program->form3().window();
        // No control can take the focus, so the keys go to the window itself.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape, Qt::Key_Tab})
            QTest::keyClick(w, key);
        TestProgram::settle();
        // The window object is unchanged afterwards, so none of the keys closed the page.
        QCOMPARE(t.program->form3().window(), w);
        QVERIFY(!t.program->form3().Image1->hasFocus());
        QVERIFY(t.messages.errors.isEmpty());
        // Two windows are still visible after the keys, so none of them opened another window.
        QCOMPARE(TestProgram::visibleWindows().size(), 2);
    }

    void everyOpeningShowsTheSamePage()
    {
        TestProgram t;
        t.program->start();
        MainForm &m = t.program->main();
        click(m.Image7);
        const QImage first = t.program->form3().window()->grab().toImage();
        // The picture button closes the page; settle lets the close finish before isLoaded is
        // read.
        click(t.program->form3().Image1);
        TestProgram::settle();
        QVERIFY(!t.program->form3().isLoaded());
        click(m.Image7);
        // The grabbed images are compared pixel by pixel, so any state left over from the first
        // opening would show.
        QCOMPARE(t.program->form3().window()->grab().toImage(), first);
    }
};

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
