#include "ui/calls/CallControls.h"

#include "base/StringTable.h"
#include "ui/calls/FilledCallButton.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/MRXCustomButton.h"
#include "ui/controls/MonochromeIcon.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace CallControls {

namespace {

const QColor kAnswerGreen(0x4b, 0xaa, 0x39);
// The grey layer of the controls, and the light text on the screens.
const QColor kControlLayer(0x48, 0x48, 0x48);
const QColor kLightText(Qt::white);
// Dark enough for its white title to read.
const QColor kEndRed(0xc6, 0x28, 0x28);
// Light blue reads on the dark screen around every layer, grey, white, green or red.
const QColor kFocusRing(0x8a, 0xb4, 0xf8);
constexpr int kControlImage = 24;
constexpr int kTopImage = 20;
constexpr int kActionImage = 20;
constexpr int kActionWidth = 150;
constexpr int kActionHeight = 40;
constexpr int kStripImage = 16;
// The strip's title while its page is out of view: dimmer than white, and still reading on the dark.
const QColor kStripDim(0xb8, 0xb8, 0xb8);

template <typename Button> Button *named(Button *button, const QString &objectName, const QString &accessibleName)
{
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(false);
    return button;
}

MRXCustomButton *titled(const QString &titleKey, const QString &objectName, QWidget *parent)
{
    auto *button = new MRXCustomButton(parent);
    button->updateTitle(StringTable::text(titleKey));
    return named(button, objectName, button->text());
}

MRXCustomButton *action(const QString &titleKey, const QString &objectName, const QColor &colour,
                        const QString &imageName, QWidget *parent)
{
    MRXCustomButton *button = titled(titleKey, objectName, parent);
    button->getButtonWithBackgroundColor(colour, Qt::white);
    button->setFocusRing(kFocusRing, true);
    button->setIcon(MonochromeIcon::icon(imageName, Qt::white, Qt::white));
    button->setIconSize(QSize(kActionImage, kActionImage));
    button->setMinimumSize(kActionWidth, kActionHeight);
    button->setCornerRadius((kActionHeight - 6) / 2.0);
    return button;
}

// Light text on the dark screens. One palette shared by every field: labels draw their text
// directly, so it leaves nothing in the style's pixmap cache as a palette per screen would.
const QPalette &fieldPalette()
{
    static const QPalette light = [] {
        QPalette palette;
        palette.setColor(QPalette::WindowText, kLightText);
        return palette;
    }();
    return light;
}

void styleField(QLabel *label, const QString &objectName, const QString &accessibleKey, int pointSize)
{
    label->setObjectName(objectName);
    label->setPalette(fieldPalette());
    // The text is the name a screen reader reads, so it changes with what is shown; the
    // description says what the text is.
    label->setAccessibleDescription(StringTable::text(accessibleKey));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
}

} // namespace

QColor background()
{
    return QColor(34, 34, 34);
}

QPushButton *button(const QString &titleKey, const QString &objectName, QWidget *parent, const QString &accessibleKey)
{
    return named(new QPushButton(StringTable::text(titleKey), parent), objectName,
                 StringTable::text(accessibleKey.isEmpty() ? titleKey : accessibleKey));
}

QPushButton *answerButton(const QString &titleKey, const QString &objectName, QWidget *parent)
{
    const QString title = StringTable::text(titleKey);
    return named(new FilledCallButton(title, kAnswerGreen, parent), objectName, title);
}

QIcon image(const QString &imageName)
{
    return MonochromeIcon::icon(imageName, kLightText, background());
}

MRXCustomButton *control(const QString &titleKey, const QString &objectName, const QString &imageName, QWidget *parent)
{
    MRXCustomButton *button = titled(titleKey, objectName, parent);
    button->getButtonWithBackgroundColor(kControlLayer, kLightText);
    // On, the layer turns white: the state shows in the whole button, not in its title alone.
    button->setCheckedColors(Qt::white, background());
    button->setFocusRing(kFocusRing, true);
    button->setCornerRadius(8);
    button->setImagePosition(MRXCustomButton::ImagePosition::AboveTitle);
    button->setIcon(image(imageName));
    button->setIconSize(QSize(kControlImage, kControlImage));
    return button;
}

MRXCustomButton *topButton(const QString &titleKey, const QString &objectName, QWidget *parent)
{
    MRXCustomButton *button = titled(titleKey, objectName, parent);
    button->getButtonWithBackgroundColor(kControlLayer, kLightText);
    button->setFocusRing(kFocusRing, false);
    button->setIconSize(QSize(kTopImage, kTopImage));
    return button;
}

MRXCustomButton *stripButton(const QString &titleKey, const QString &objectName, QWidget *parent)
{
    MRXCustomButton *button = titled(titleKey, objectName, parent);
    button->setFocusRing(kFocusRing, false);
    button->setCornerRadius(6);
    button->setImagePosition(MRXCustomButton::ImagePosition::AboveTitle);
    button->setIconSize(QSize(kStripImage, kStripImage));
    return button;
}

void showStripButtonSelected(MRXCustomButton *button, const QString &imageName, bool selected)
{
    const QColor title = selected ? kLightText : kStripDim;
    button->getButtonWithBackgroundColor(selected ? kControlLayer : QColor(Qt::transparent), title);
    button->setIcon(MonochromeIcon::icon(imageName, title, title));
}

MRXCustomButton *answerCallButton(const QString &titleKey, const QString &objectName, QWidget *parent)
{
    return action(titleKey, objectName, kAnswerGreen, QStringLiteral("call-handset"), parent);
}

MRXCustomButton *endCallButton(const QString &titleKey, const QString &objectName, QWidget *parent)
{
    return action(titleKey, objectName, kEndRed, QStringLiteral("call-hang-up"), parent);
}

QLabel *field(const QString &objectName, const QString &accessibleKey, QWidget *parent, int pointSize)
{
    auto *label = new QLabel(parent);
    styleField(label, objectName, accessibleKey, pointSize);
    return label;
}

ElidedLabel *outsideTextField(const QString &objectName, const QString &accessibleKey, QWidget *parent, int pointSize)
{
    auto *label = new ElidedLabel(QString(), parent);
    styleField(label, objectName, accessibleKey, pointSize);
    return label;
}

} // namespace CallControls
