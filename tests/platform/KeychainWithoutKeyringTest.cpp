#include "support/KeyringWait.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

// A session with no Secret Service: nothing is stored anywhere, reads give no password.
TEST(KeychainWithoutKeyring, WritesFailAndNothingLandsInPlainText)
{
    const auto stored = KeyringWait::store("s3cret-pass", "office", "ada@example.com");
    EXPECT_FALSE(stored.succeeded());
    EXPECT_EQ(stored.error.domain, "com.pellquin.pqkeychain");
    EXPECT_TRUE(KeyringWait::password("office", "ada@example.com").password().isNull());

    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(file.readAll().contains("s3cret-pass")) << file.fileName().toStdString();
        }
    }
}
