#include "platform/PQKeychain.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

// A session with no Secret Service: nothing is stored anywhere, reads give no password.
TEST(KeychainWithoutKeyring, WritesFailAndNothingLandsInPlainText)
{
    Error error;
    EXPECT_FALSE(PQKeychain::setPassword("s3cret-pass", "office", "ada@example.com", &error));
    EXPECT_EQ(error.domain, "com.pellquin.pqkeychain");
    EXPECT_NE(error.code, 0);
    EXPECT_TRUE(PQKeychain::passwordForService("office", "ada@example.com").isNull());

    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(file.readAll().contains("s3cret-pass")) << file.fileName().toStdString();
        }
    }
}
