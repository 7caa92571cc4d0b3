#include "support/TempDataFolder.h"

#include "base/AppPaths.h"

TempDataFolder::TempDataFolder()
{
    AppPaths::setDataFolder(dir_.path());
}

TempDataFolder::~TempDataFolder()
{
    AppPaths::setDataFolder({});
}
