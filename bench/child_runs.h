#pragma once

#include <QStringList>

#include <functional>

// Steps measured in a fresh image of this program, so that one step's memory and caches do not
// colour the next: the parent starts `<program> --job <fd> <job...>` and reads the result back.
namespace bench_child {

struct Result
{
    double ms = -1;        // wall time of the step, measured inside the child
    double memory_mb = -1; // peak resident memory of the step above the child's memory before it
    double bytes = -1;     // the size of what the step wrote, when that tells something
};

// Resident memory of this process now and its high-water mark, in MB.
double rss_mb();
double peak_rss_mb();
// Starts the high-water mark again from the current resident memory (Linux 4.0 and later).
void reset_peak_rss();

Result run(const QStringList& job);
// Medians of the time and the memory over `runs` children; the size of the last one.
Result median(const QStringList& job, int runs);

// In a child (`args` begin with --job): runs the job and hands its result to the parent; returns
// the exit status. Returns -1 when this is not a child.
int serve_if_child(const QStringList& args, const std::function<Result(const QStringList&)>& job);

} // namespace bench_child
