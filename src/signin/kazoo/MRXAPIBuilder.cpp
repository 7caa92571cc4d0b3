#include "signin/kazoo/MRXAPIBuilder.h"

#include "base/Log.h"

MRXAPIBuilder::AuthRequest MRXAPIBuilder::userAuth(const QString &userName, const QString &password,
                                                   const QString &accountName)
{
    AuthRequest built{MRXAuthAPI(userName, password, accountName), std::nullopt};
    built.parameters = built.request.parameters();
    if (!built.parameters)
        APP_LOG_ERROR(QStringLiteral("Error building NOW SHOWING API PARAMS"));
    return built;
}
