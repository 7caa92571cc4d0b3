#include "ui/controls/TabStrip.h"

TabStrip::TabStrip(QWidget *parent)
    : QWidget(parent)
{
}
