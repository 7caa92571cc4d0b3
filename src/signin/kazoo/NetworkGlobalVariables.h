#pragma once

#include <QString>

// The office host and the SIP domain of the current account, kept in memory
// and in two small files of the data folder (".zone.telvooffice", "domain.telvooffice").
class NetworkGlobalVariables {
public:
    static void storeOfficeHost(const QString &text);
    static QString officeHost(const QString &defaultHost);
    static void updateDomain(const QString &domain);
    static QString storedDomain();
    // "de" or the empty text: which support address problem reports go to.
    static QString supportRegion();

    static QString officeHostFileName();
    static QString domainFileName();

    // Forgets both caches, as a new process would (tests).
    static void resetCaches();
};
