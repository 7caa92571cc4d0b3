#include "ui/controls/SearchField.h"

#include "base/StringTable.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace SearchField {

namespace {

// Escape in a field with text clears it as its clear button does; in an empty field it goes on
// to the screen (which closes or cancels).
class EscapeClears : public QObject {
public:
    EscapeClears(QLineEdit *field, QToolButton *clearButton)
        : QObject(field)
        , field_(field)
        , clearButton_(clearButton)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || field_->text().isEmpty())
            return false;
        key->accept();
        if (event->type() == QEvent::KeyPress)
            clearButton_->click();
        return true;
    }

private:
    QLineEdit *field_;
    QToolButton *clearButton_;
};

} // namespace

void enableClearButton(QLineEdit *field)
{
    field->setClearButtonEnabled(true);
    // Qt makes the button without a name of its own.
    for (QToolButton *button : field->findChildren<QToolButton *>()) {
        button->setAccessibleName(StringTable::text(QStringLiteral("clear_search")));
        field->installEventFilter(new EscapeClears(field, button));
    }
}

} // namespace SearchField
