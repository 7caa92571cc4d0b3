#include "ui/CustomWindow.h"

#include "base/StringTable.h"
#include "services/Colors.h"
#include "ui/RootScreenWidget.h"
#include "ui/ShellIcons.h"
#include "ui/controls/ReadableText.h"

#include <QCloseEvent>
#include <QStackedWidget>

CustomWindow::CustomWindow(QWidget *parent)
    : QMainWindow(parent)
    , stack_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("CustomWindow"));
    setWindowTitle(StringTable::text(QStringLiteral("telvo_office")));
    setWindowIcon(ShellIcons::applicationIcon());
    QPalette background = palette();
    background.setColor(QPalette::Window, Colors::colorWithHexString(QStringLiteral("F2F2F2")));
    setPalette(ReadableText::withReadablePlaceholder(background));
    setAutoFillBackground(true);
    setCentralWidget(stack_);
    // The smallest window still shows the mid-call screen with its keypad open under the header and
    // the tab bar; the menu bar comes on top of that.
    stack_->setMinimumSize(340, 600);
    resize(380, 700);
}

void CustomWindow::setRootScreen(RootScreenWidget *screen)
{
    RootScreenWidget *previous = rootScreen_;
    rootScreen_ = screen;
    stack_->addWidget(screen);
    stack_->setCurrentWidget(screen);
    if (previous) {
        previous->retire();
        stack_->removeWidget(previous);
        previous->deleteLater();
    }
}

void CustomWindow::bringToFront()
{
    showNormal();
    raise();
    activateWindow();
}

void CustomWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}
