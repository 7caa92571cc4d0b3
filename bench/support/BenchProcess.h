#pragma once

#include <QtGlobal>

#include <vector>

// Median, least and greatest of a series of measurements (all 0 for none).
struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};
Spread spread(std::vector<double> values);

// Resident memory (VmRSS) of a process in megabytes; 0 when it cannot be read.
double residentMegabytes(qint64 pid);

// A process's share of the memory it maps (proportional set size: shared pages divided among
// their users) and its private memory, in megabytes; 0 when they cannot be read.
struct ProcessMemory {
    double pssMb = 0;
    double privateMb = 0;
};
ProcessMemory processMemory(qint64 pid);

// CPU time (user and system, all threads) a process has used so far, in seconds.
double processCpuSeconds(qint64 pid);
// The same for the process's main thread alone (for a Qt program, its GUI thread).
double mainThreadCpuSeconds(qint64 pid);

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

// For benchmarks of the program's windows: fixed ports, a session bus with an unlocked Secret Service
// and an X display of their own (tests/support/isolated-run). Does not return unless already there.
bool runInOwnDesktop(int argc, char **argv);
