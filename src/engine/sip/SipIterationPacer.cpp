#include "engine/sip/SipIterationPacer.h"

bool SipIterationPacer::isBusy(Clock::time_point now) const
{
    return stackBusy_ || now - lastActivity_ < intervals_.linger;
}

std::chrono::milliseconds SipIterationPacer::nextInterval(Clock::time_point now) const
{
    return isBusy(now) ? intervals_.busy : intervals_.idle;
}
