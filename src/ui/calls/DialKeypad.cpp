#include "ui/calls/DialKeypad.h"

#include "base/StringTable.h"
#include "ui/calls/DialPadKey.h"

#include <QGridLayout>
#include <QPushButton>

namespace {

constexpr int kFirstDigitTag = 1000;
constexpr int kStarTag = 1010;
constexpr int kHashTag = 1011;
// Telephone order: 1 2 3 / 4 5 6 / 7 8 9 / * 0 #.
constexpr int kLayout[4][3] = {{1001, 1002, 1003}, {1004, 1005, 1006}, {1007, 1008, 1009}, {kStarTag, 1000, kHashTag}};

} // namespace

DialKeypad::DialKeypad(const QString &objectNamePrefix, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectNamePrefix + QStringLiteral("Keypad"));
    auto *grid = new QGridLayout(this);
    grid->setSpacing(8);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int tag = kLayout[row][column];
            auto *key = new DialPadKey(tag, this);
            key->setObjectName(QStringLiteral("%1Key%2").arg(objectNamePrefix).arg(tag));
            key->setAccessibleName(StringTable::text(QStringLiteral("accessible_key")).arg(key->text()));
            key->setAccessibleDescription(key->letters());
            key->setMinimumSize(64, 44);
            key->setAutoDefault(false);
            QFont font = key->font();
            font.setPointSize(18);
            key->setFont(font);
            connect(key, &QPushButton::clicked, this, [this, tag] { emit keyClicked(tag); });
            grid->addWidget(key, row, column);
        }
    }
}

QPushButton *DialKeypad::keyForTag(int tag) const
{
    for (QPushButton *key : findChildren<QPushButton *>())
        if (key->property("tag").toInt() == tag)
            return key;
    return nullptr;
}

int DialKeypad::tagForCharacter(QChar character)
{
    if (character.isDigit() && character.unicode() < 128)
        return kFirstDigitTag + character.digitValue();
    if (character == u'*')
        return kStarTag;
    if (character == u'#')
        return kHashTag;
    return 0;
}
