#pragma once

#include "stats/records/CWObject.h"

// The common base of what a chart shows.
class CWData : public CWObject { };
