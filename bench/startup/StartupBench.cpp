// Start-up benchmark: the time from starting a program to its first painted frame, and its peak
// memory (maximum resident set), for several programs in interleaved runs, reported as medians
// and as ratios to the first program (the baseline).
//
//   quorvane_startup_bench SHIM RUNS BASELINE PROGRAM...
//
// SHIM is the preloaded library that reports the first frame (FirstFrameShim.cpp). Each run
// starts the program with no arguments on the current DISPLAY, waits for its first frame, lets it
// idle briefly so that what it allocates right after the frame counts too, and kills it.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

struct RunResult {
    double firstFrameMilliseconds = 0;
    long maxResidentKilobytes = 0;
    // User and system time of the whole run: less disturbed by other load than the wall clock.
    double cpuMilliseconds = 0;
};

double Milliseconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

std::int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "startup bench: %s\n", message.c_str());
    std::exit(1);
}

RunResult RunOnce(const std::string& shim, const std::string& program) {
    int frame[2];
    if (pipe(frame) != 0)
        Fail("pipe failed");
    const std::int64_t start = MonotonicNanoseconds();
    const pid_t child = fork();
    if (child < 0)
        Fail("fork failed");
    if (child == 0) {
        close(frame[0]);
        // What the program prints would only cost time on a terminal.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setenv("LD_PRELOAD", shim.c_str(), 1);
        setenv("QUORVANE_BENCH_FRAME_FD", std::to_string(frame[1]).c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(frame[1]);

    pollfd ready{frame[0], POLLIN, 0};
    std::int64_t frameTime = 0;
    const int polled = poll(&ready, 1, 60'000);
    const bool reported = polled == 1 && read(frame[0], &frameTime, sizeof frameTime) ==
                                             static_cast<ssize_t>(sizeof frameTime);
    close(frame[0]);
    if (reported)
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (!reported)
        Fail(program + " showed no frame within 60 s");
    return {static_cast<double>(frameTime - start) / 1e6, usage.ru_maxrss,
            Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime)};
}

std::string BaseName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

template <typename T> double Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1
               ? static_cast<double>(values[middle])
               : (static_cast<double>(values[middle - 1]) + static_cast<double>(values[middle])) /
                     2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SHIM RUNS BASELINE PROGRAM...\n", argv[0]);
        return 2;
    }
    const std::string shim = argv[1];
    const int runs = std::atoi(argv[2]);
    const std::vector<std::string> programs(argv + 3, argv + argc);
    if (runs < 1)
        Fail("RUNS must be at least 1");

    // One unmeasured round warms the page cache and the font cache for every program alike.
    for (const auto& program : programs)
        RunOnce(shim, program);

    std::vector<std::vector<double>> times(programs.size());
    std::vector<std::vector<long>> memory(programs.size());
    std::vector<std::vector<double>> cpu(programs.size());
    for (int round = 0; round < runs; ++round) {
        // Alternate the order so that neither program always runs right after the other.
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::size_t which = round % 2 == 0 ? i : programs.size() - 1 - i;
            const RunResult result = RunOnce(shim, programs[which]);
            times[which].push_back(result.firstFrameMilliseconds);
            memory[which].push_back(result.maxResidentKilobytes);
            cpu[which].push_back(result.cpuMilliseconds);
        }
    }

    const double baselineTime = Median(times[0]);
    const double baselineMemory = Median(memory[0]);
    const double baselineCpu = Median(cpu[0]);
    std::printf("%d interleaved runs each; medians; ratios to %s\n", runs,
                BaseName(programs[0]).c_str());
    std::printf("%-26s %14s %7s %14s %7s %12s %7s\n", "program", "first frame", "ratio", "max RSS",
                "ratio", "CPU time", "ratio");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const std::string name = BaseName(programs[i]);
        const double time = Median(times[i]);
        const double rss = Median(memory[i]);
        const double cpuTime = Median(cpu[i]);
        std::printf("%-26s %11.1f ms %6.2fx %11.0f KB %6.2fx %9.1f ms %6.2fx\n", name.c_str(), time,
                    time / baselineTime, rss, rss / baselineMemory, cpuTime, cpuTime / baselineCpu);
    }
    return 0;
}
