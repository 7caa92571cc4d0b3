#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// scripts/demo with a stand-in for the program: the stand-in sees the demo service up (the back-end,
// the SIP server, the echo number, the voicemail server), and once it ends nothing of the demo runs.
TEST(Demo, ServiceRunsWhileTheProgramRunsAndStopsWithIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString report = dir.filePath("report");
    const QString standIn = dir.filePath("program");
    QFile script(standIn);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "work=$(dirname \"$2\")\n"
                 "echo \"$work\" > '"
                 + report.toUtf8()
                 + "'\n"
                   "ss -lnt | grep -c ':443 ' >> '"
                 + report.toUtf8()
                 + "'\n"
                   "ss -lnu | grep -cE '127.0.0.1:(7000|5090|7070) ' >> '"
                 + report.toUtf8()
                 + "'\n"
                   "kamcmd -s \"unix:$work/kamailio/kamailio_ctl\" ul.lookup location 1002@127.0.0.1"
                   " | grep -c 'sip:1002@127.0.0.1:5090' >> '"
                 + report.toUtf8()
                 + "'\n"
                   "echo \"$@\" >> '"
                 + report.toUtf8() + "'\n");
    script.close();
    ASSERT_TRUE(QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcess demo;
    demo.start(QStringLiteral(SCRIPTS_DIR "/demo"), {standIn, "--sip-port", "5062"});
    ASSERT_TRUE(demo.waitForFinished(60000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();

    QFile seen(report);
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(seen.readAll()).split('\n');
    ASSERT_GE(lines.size(), 5);
    const QString work = lines.at(0);
    EXPECT_EQ(lines.at(1), "1") << "the back-end on 443";
    EXPECT_EQ(lines.at(2), "3") << "Kamailio, the echo number and the voicemail server";
    EXPECT_EQ(lines.at(3), "1") << "1002 reaches the echo";
    EXPECT_TRUE(lines.at(4).contains("--ca-file " + work + "/kazoo/ca.pem"));
    EXPECT_TRUE(lines.at(4).endsWith("--sip-port 5062")) << "the program's own arguments pass through";

    EXPECT_FALSE(QDir(work).exists()) << "the demo's files go with it";
    QProcess left;
    left.start("pgrep", {"-f", work});
    ASSERT_TRUE(left.waitForFinished(5000));
    EXPECT_TRUE(left.readAllStandardOutput().trimmed().isEmpty()) << "nothing of the demo runs on";
}
