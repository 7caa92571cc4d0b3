#include "ui/calls/RingTonePlayer.h"

#include "base/AppPaths.h"
#include "base/AtomicFile.h"
#include "base/Log.h"
#include "ui/calls/RingToneSynthesiser.h"

#include <QSoundEffect>
#include <QUrl>

namespace {

const QString kFileName = QStringLiteral("ringtone.wav");

} // namespace

RingTonePlayer::RingTonePlayer(QObject *parent)
    : QObject(parent)
{
}

RingTonePlayer::~RingTonePlayer() = default;

bool RingTonePlayer::prepareSound(const QString &name)
{
    if (effect_ && name == preparedName_)
        return true;
    const QString path = AppPaths::dataFile(kFileName);
    if (!AtomicFile::write(path, RingToneSynthesiser::wav(name))) {
        APP_LOG_ERROR(QStringLiteral("Could not write the ring tone to %1").arg(path));
        return false;
    }
    // A new effect: one that has loaded a file does not load it again when it is rewritten.
    delete effect_;
    effect_ = new QSoundEffect(this);
    effect_->setLoopCount(QSoundEffect::Infinite);
    effect_->setSource(QUrl::fromLocalFile(path));
    preparedName_ = name;
    return true;
}

void RingTonePlayer::playLooping(const QString &name)
{
    if (!prepareSound(name))
        return;
    APP_LOG_INFO(QStringLiteral("Playing ring tone %1").arg(name));
    effect_->stop();
    effect_->play();
    playing_ = true;
}

void RingTonePlayer::stop()
{
    if (effect_)
        effect_->stop();
    playing_ = false;
}
