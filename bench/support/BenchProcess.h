#pragma once

#include <QtGlobal>

// Resident memory (VmRSS) of a process in megabytes; 0 when it cannot be read.
double residentMegabytes(qint64 pid);

// CPU time (user and system, all threads) a process has used so far, in seconds.
double processCpuSeconds(qint64 pid);

// How often the threads of a process were switched in so far (voluntary and involuntary
// context switches): each wake-up of an idle process counts once.
qint64 processWakeups(qint64 pid);

// For benchmarks on fixed ports: unless already there, runs this program again in a network
// namespace of its own with only loopback up (tests/support/netns-run) and does not return.
// False when that could not start.
bool runInOwnNetworkNamespace(int argc, char **argv);

// For benchmarks that show windows: unless already there, runs this program again on an X display
// and a session bus of its own (tests/support/isolated-run --xvfb) and does not return. False when
// that could not start.
bool runWithOwnDisplay(int argc, char **argv);
