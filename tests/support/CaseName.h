#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Names a table row after its description ("speaker volume" -> "SpeakerVolume"), so CTest lists readable cases.
struct CaseName {
    template <typename Case> std::string operator()(const testing::TestParamInfo<Case> &info) const
    {
        std::string name;
        bool upper = true;
        for (const char *c = info.param.what; *c; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) {
                name += upper ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
                upper = false;
            } else {
                upper = true;
            }
        }
        return name;
    }
};
