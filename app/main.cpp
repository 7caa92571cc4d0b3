#include "services/MRXLogManager.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Telvo"));
    QApplication::setApplicationName(QStringLiteral("Telvo Office"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
    MRXLogManager::sharedManager();
    return 0;
}
