#include "imagebox.h"

TBox::TBox(QWidget *parent)
    : QWidget(parent)
{
}
