#pragma once

// The tags the dial keypad's keys carry and report when pressed: "0"-"9", then "*" and "#".
enum KeyTag : int {
    KeyTag0 = 1000,
    KeyTag1,
    KeyTag2,
    KeyTag3,
    KeyTag4,
    KeyTag5,
    KeyTag6,
    KeyTag7,
    KeyTag8,
    KeyTag9,
    KeyTagStar,
    KeyTagHash,
};
