#include "unit1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Morvide GUI for Potrace"));
    TForm1 form1;
    form1.show();
    return app.exec();
}
