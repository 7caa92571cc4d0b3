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

bool RingTonePlayer::prepareSound()
{
    if (effect_)
        return true;
    const QString path = AppPaths::dataFile(kFileName);
    if (!AtomicFile::write(path, RingToneSynthesiser::wav())) {
        APP_LOG_ERROR(QStringLiteral("Could not write the ring tone to %1").arg(path));
        return false;
    }
    effect_ = new QSoundEffect(this);
    effect_->setLoopCount(QSoundEffect::Infinite);
    effect_->setSource(QUrl::fromLocalFile(path));
    return true;
}

void RingTonePlayer::playLooping(const QString &name)
{
    if (!prepareSound())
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
