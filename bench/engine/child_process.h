// Runs a program as a child process, without a shell, and measures it: CPU time, peak resident memory
// and wall time from the start to its end.
#pragma once

#include <string>
#include <vector>

struct ChildRun {
    bool ok = false;  // started, and ended with status 0
    double cpuSeconds = 0;
    double peakRssMb = 0;
    double wallSeconds = 0;
};

// The child's standard output goes to /dev/null; `env` entries ("NAME=value") are added to ours.
ChildRun runChild(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// The median of a sample (the upper one of an even count).
double median(std::vector<double> values);
