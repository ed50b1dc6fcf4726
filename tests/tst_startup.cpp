// Application-wide set-up and the real message box and random source.
#include "support/fakes.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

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
