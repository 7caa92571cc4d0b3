#include "ui/preferences/MRXLoggingTabVC.h"

#include "base/StringTable.h"
#include "base/UserDefaults.h"
#include "engine/MRXSIPManager.h"
#include "engine/registration/MRXSipConnectionProvider.h"
#include "services/MRXLogManager.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Application box items and the masks they store, in order; the last one is every level.
struct ApplicationLevel {
    const char *key;
    std::int64_t mask;
};
constexpr ApplicationLevel kApplicationLevels[]
    = {{"error", 1}, {"warning", 3}, {"info", 7}, {"debug", 15}, {"verbose", 31}, {"all", -1}};
constexpr int kAllIndex = 5;

// SIP box items: the index is the library's log level.
constexpr const char *kSipLevels[] = {"fatal", "error", "warning", "info", "debug", "verbose", "all"};

QString text(const char *key)
{
    return StringTable::text(QString::fromLatin1(key));
}

QComboBox *levelBox(QWidget *parent, const QString &accessibleName)
{
    auto *box = new QComboBox(parent);
    box->setEditable(false);
    box->setAccessibleName(accessibleName);
    return box;
}

QLabel *wrappedText(const QString &content, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

int MRXLoggingTabVC::applicationIndexForStoredMask(const QVariant &stored)
{
    if (!stored.isValid())
        return kAllIndex;
    bool isNumber = false;
    const qint64 mask = stored.toLongLong(&isNumber);
    if (!isNumber)
        return 0;
    for (int index = 1; index < int(std::size(kApplicationLevels)); ++index)
        if (kApplicationLevels[index].mask == mask)
            return index;
    return 0;
}

std::int64_t MRXLoggingTabVC::applicationMaskForIndex(int index)
{
    return index >= 0 && index < kAllIndex ? kApplicationLevels[index].mask : -1;
}

MRXLoggingTabVC::MRXLoggingTabVC(MRXLogManager &logs, MRXSIPManager &sip, QWidget *parent)
    : QWidget(parent)
    , logs_(logs)
    , sip_(sip)
    , appLogLevel_(levelBox(this, text("application_logging_level")))
    , sipLogLevel_(levelBox(this, text("sip_logging_level")))
{
    for (const auto &level : kApplicationLevels)
        appLogLevel_->addItem(text(level.key));
    for (const char *level : kSipLevels)
        sipLogLevel_->addItem(text(level));

    auto *box = new QGroupBox(text("log_levels"), this);
    auto *form = new QFormLayout(box);
    auto *applicationLabel = new QLabel(text("application_logging_level"), box);
    applicationLabel->setBuddy(appLogLevel_);
    form->addRow(applicationLabel, appLogLevel_);
    auto *sipLabel = new QLabel(text("sip_logging_level"), box);
    sipLabel->setBuddy(sipLogLevel_);
    form->addRow(sipLabel, sipLogLevel_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(wrappedText(text("logging_message"), this));
    layout->addWidget(wrappedText(text("logging_description"), this));
    layout->addStretch();

    const QString applicationKey = QString::fromLatin1(MRXLogManager::kApplicationLogLevelKey);
    appLogLevel_->setCurrentIndex(applicationIndexForStoredMask(
        UserDefaults::contains(applicationKey) ? UserDefaults::value(applicationKey) : QVariant()));
    const QString sipKey = QString::fromLatin1(MRXSipConnectionProvider::kSipLogLevelKey);
    // A stored level outside the box's range is in force as the nearest level: show that one.
    const int sipLevel = UserDefaults::contains(sipKey) ? UserDefaults::value(sipKey).toInt()
                                                        : MRXSipConnectionProvider::kDefaultSipLogLevel;
    sipLogLevel_->setCurrentIndex(std::clamp(sipLevel, 0, sipLogLevel_->count() - 1));

    connect(appLogLevel_, &QComboBox::activated, this, &MRXLoggingTabVC::applicationLogLevelChanged);
    connect(sipLogLevel_, &QComboBox::activated, this, &MRXLoggingTabVC::sipLogLevelChanged);
}

void MRXLoggingTabVC::applicationLogLevelChanged(int index)
{
    const std::int64_t mask = applicationMaskForIndex(index);
    UserDefaults::setValue(QString::fromLatin1(MRXLogManager::kApplicationLogLevelKey), qint64(mask));
    UserDefaults::sync();
    logs_.changeApplicationLogLevel(std::uint32_t(mask));
}

void MRXLoggingTabVC::sipLogLevelChanged(int index)
{
    UserDefaults::setValue(QString::fromLatin1(MRXSipConnectionProvider::kSipLogLevelKey), index);
    UserDefaults::sync();
    sip_.reConfigureLoggingWithLogLevel(index);
}
