#include "base/UserDefaults.h"

#include <QMutex>
#include <QSettings>
#include <memory>

namespace {

struct Store {
    QMutex mutex;
    std::unique_ptr<QSettings> settings;
    QString file;

    QSettings &current()
    {
        if (!settings)
            settings = file.isEmpty() ? std::make_unique<QSettings>()
                                      : std::make_unique<QSettings>(file, QSettings::IniFormat);
        return *settings;
    }
};

Store &store()
{
    static Store s;
    return s;
}

} // namespace

namespace UserDefaults {

QVariant value(const QString &key, const QVariant &fallback)
{
    QMutexLocker lock(&store().mutex);
    return store().current().value(key, fallback);
}

bool contains(const QString &key)
{
    QMutexLocker lock(&store().mutex);
    return store().current().contains(key);
}

void setValue(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&store().mutex);
    store().current().setValue(key, value);
}

void remove(const QString &key)
{
    QMutexLocker lock(&store().mutex);
    store().current().remove(key);
}

void sync()
{
    QMutexLocker lock(&store().mutex);
    store().current().sync();
}

void useFile(const QString &path)
{
    QMutexLocker lock(&store().mutex);
    if (store().settings)
        store().settings->sync();
    store().settings.reset();
    store().file = path;
}

} // namespace UserDefaults
