#include "engine/CallStateManager.h"

CallStateManager &CallStateManager::sharedCallStateManager()
{
    static CallStateManager manager;
    return manager;
}
