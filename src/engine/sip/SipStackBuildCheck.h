#pragma once

#include <QString>

// Whether the SIP stack this process runs on is the build with the mended message parser
// (third_party/belle-sip) and not a system copy that LD_LIBRARY_PATH or LD_PRELOAD put first:
// the system copy dies on malformed header lines any caller can send.
class SipStackBuildCheck {
public:
    // The file the process's SIP stack was loaded from, empty when none is loaded.
    static QString loadedLibrary();
    static bool isMendedBuild();
};
