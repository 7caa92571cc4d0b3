#pragma once

#include "signin/kazoo/MRXAuthAPI.h"

#include <QJsonObject>

#include <optional>

// Makes the user-authentication request with its body; the other requests carry no parameters.
class MRXAPIBuilder {
public:
    struct AuthRequest {
        MRXAuthAPI request;
        std::optional<QJsonObject> parameters;
    };

    // Logs "Error building NOW SHOWING API PARAMS" and gives no parameters when the body cannot be built.
    static AuthRequest userAuth(const QString &userName, const QString &password, const QString &accountName);
};
