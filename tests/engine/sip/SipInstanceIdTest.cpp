#include "engine/sip/SipInstanceId.h"

#include "base/UserDefaults.h"
#include "engine/sip/SipCoreFactory.h"
#include "support/TempDataFolder.h"

#include <linphone++/linphone.hh>

#include <QSettings>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("SIP instance id");

bool isCanonicalId(const QString &text)
{
    return !QUuid(text).isNull() && QUuid(text).toString(QUuid::WithoutBraces) == text;
}

} // namespace

TEST(SipInstanceId, KeptPerDataFolderAndReplacedWhenStoredTextIsNoId)
{
    struct Case {
        const char *name;
        QVariant stored; // invalid: nothing stored
        bool kept;
    };
    const QString valid = QStringLiteral("0b1e4f6a-2c3d-4e5f-8a9b-0c1d2e3f4a5b");
    const Case cases[] = {
        {"nothing stored", QVariant(), false},
        {"an id", valid, true},
        {"empty", QString(), false},
        {"not an id", QStringLiteral("not-an-id"), false},
        {"with braces", QStringLiteral("{%1}").arg(valid), false},
        {"upper case", valid.toUpper(), false},
        {"a number", 42, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDataFolder data;
        if (c.stored.isValid())
            UserDefaults::setValue(kKey, c.stored);
        const QString id = SipInstanceId::forThisInstallation();
        EXPECT_TRUE(isCanonicalId(id)) << id.toStdString();
        EXPECT_EQ(id == c.stored.toString(), c.kept);
        EXPECT_EQ(SipInstanceId::forThisInstallation(), id) << "the next start of the same folder";
        // On disk at once, for a next start after a crash.
        QSettings file(data.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        EXPECT_EQ(file.value(kKey).toString(), id);
    }
}

TEST(SipInstanceId, EachDataFolderHasItsOwn)
{
    QString first;
    {
        TempDataFolder data;
        first = SipInstanceId::forThisInstallation();
    }
    TempDataFolder other;
    EXPECT_NE(SipInstanceId::forThisInstallation(), first);
}

TEST(SipInstanceId, EveryCoreOfTheFolderRegistersWithIt)
{
    TempDataFolder data;
    const QString id = SipInstanceId::forThisInstallation();
    for (int start = 0; start < 2; ++start) {
        const auto core = SipCoreFactory::createCore();
        EXPECT_EQ(QString::fromStdString(core->getConfig()->getString("misc", "uuid", "")), id);
    }
}
