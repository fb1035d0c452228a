#include "app/toolkit/Application.h"

#include <QStyle>
#include <QtTest>
#include <vector>

// The program takes no command line. Qt's own options, given on it, change nothing; the
// environment variables that the tests set (platform, scale) still count.
class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void qtOptionsHaveNoEffect();
    void environmentStillCounts();
};

void ApplicationTest::qtOptionsHaveNoEffect() {
    QCOMPARE(QCoreApplication::arguments(), QStringList{QStringLiteral("ApplicationTest")});
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QVERIFY2(QApplication::style()->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) !=
                 0,
             qPrintable(QApplication::style()->name()));
    QCOMPARE(qApp->styleSheet(), QString());
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("ApplicationTest"));
}

void ApplicationTest::environmentStillCounts() {
    // QT_QPA_PLATFORM=offscreen and QT_SCALE_FACTOR=2, set by the test's environment.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

int main(int argc, char** argv) {
    // The options a user might pass, as the program would get them: each would change the
    // application if Qt saw it.
    char name[] = "ApplicationTest";
    std::vector<QByteArray> options{"-style",   "windows",       "-reverse",         "-platform",
                                    "minimal",  "-stylesheet",   "/nonexistent.qss", "-name",
                                    "impostor", "-qwindowtitle", "Impostor"};
    std::vector<char*> args{name};
    for (QByteArray& option : options)
        args.push_back(option.data());
    args.push_back(nullptr);
    int appArgc = static_cast<int>(args.size()) - 1;
    Application app(appArgc, args.data());
    ApplicationTest test;
    // Qt Test reads its own options from the real command line: none under CTest, -functions
    // when the check that every case runs asks for the list.
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
