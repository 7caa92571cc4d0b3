#include "assembly/CoreAssembly.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Telvo"));
    QApplication::setApplicationName(QStringLiteral("Telvo Office"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
    CoreAssembly core;
    return app.exec();
}
