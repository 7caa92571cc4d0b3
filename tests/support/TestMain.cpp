#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test program runs with a QApplication on the offscreen platform, so
// queued calls and notifications are delivered as in the program.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Files made without a data folder of the test's own (the SIP library's databases of a
    // second core, say) stay in this process's folder, never shared with a test running beside it.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Telvo"));
    QApplication::setApplicationName(QStringLiteral("Telvo Office Tests"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    return RUN_ALL_TESTS();
}
