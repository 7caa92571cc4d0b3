#include "ui/preferences/MRXPreferencesTabView.h"

#include "base/StringTable.h"
#include "ui/preferences/MRXAudioDevicesTabVC.h"
#include "ui/preferences/MRXLoggingTabVC.h"

#include <QTabWidget>
#include <QVBoxLayout>

MRXPreferencesTabView::MRXPreferencesTabView(AudioRoutingManager &routing, MRXLogManager &logs, MRXSIPManager &sip,
                                             QWidget *parent)
    : QDialog(parent)
    , tabs_(new QTabWidget(this))
    , audioDevices_(new MRXAudioDevicesTabVC(routing, tabs_))
    , logging_(new MRXLoggingTabVC(logs, sip, tabs_))
{
    setWindowTitle(StringTable::text(QStringLiteral("preferences")));
    tabs_->addTab(audioDevices_, StringTable::text(QStringLiteral("preferences")));
    tabs_->addTab(logging_, StringTable::text(QStringLiteral("logging")));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    resize(560, 480);
}
