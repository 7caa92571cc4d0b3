#include "engine/calls/CallStateManager.h"

CallStateManager &CallStateManager::sharedCallStateManager()
{
    static CallStateManager manager;
    return manager;
}
