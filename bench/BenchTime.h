// What the benchmarks that time calls themselves share: the thread's processor clock and a median.
// On a shared machine the wall clock mostly measures the wait for a core; each reading spans
// thousands of calls, so its own cost does not show.
#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

namespace bench {

// The thread's processor time, in nanoseconds.
inline double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace bench
