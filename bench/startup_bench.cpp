// Start-up time: from the exec of the game to its first drawn frame. Each iteration starts the
// game (GloamPelwick, next to this program's build folder) with PX_EXIT_AFTER_FIRST_FRAME=1 in the
// assets folder and reads the monotonic time it prints after the first frame; the time from just
// before the fork to then is the figure. The yardstick, timed the same way and interleaved, is a
// fork and exec of /bin/true. Figures to read: "ms_to_first_frame" and "ms_exec_true" (medians
// with --benchmark_repetitions). Needs a display (scripts/bench runs it under xvfb-run).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace benchstartup {

namespace fs = std::filesystem;

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

fs::path buildFolder() {
    return fs::canonical("/proc/self/exe").parent_path().parent_path();
}

// Runs the program, returns the milliseconds from before the fork to the first frame (or to the
// exit when it prints no time); -1 when it fails.
double runOnce(const std::string& program, bool game) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const long long start = monotonicNs();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        if (game) {
            ::setenv("PX_EXIT_AFTER_FIRST_FRAME", "1", 1);
            const fs::path assets = fs::path(PX_SOURCE_DIR) / "assets";
            if (::chdir(assets.c_str()) != 0) ::_exit(90);
        }
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(91);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const long long end = monotonicNs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    const auto at = out.find("first-frame-monotonic-ns ");
    if (at == std::string::npos) return (end - start) / 1e6;
    return (std::atoll(out.c_str() + at + 25) - start) / 1e6;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    const std::string game = (buildFolder() / "bin" / "GloamPelwick").string();
    double total = 0, yardstick = 0;
    for (auto _ : state) {
        const double ms = runOnce(game, true);
        const double ref = runOnce("/bin/true", false);
        if (ms < 0 || ref < 0) {
            state.SkipWithError("the game did not start and exit cleanly");
            return;
        }
        total += ms;
        yardstick += ref;
    }
    state.counters["ms_to_first_frame"] = total / double(state.iterations());
    state.counters["ms_exec_true"] = yardstick / double(state.iterations());
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace benchstartup
