// How long a beep request keeps the calling thread (the window's, in the program), p50 and p99:
// BeepForValueText, which goes through the sound worker, beside libcanberra called directly on
// the same thread, with the sound server up, absent and stopped (SIGSTOP), all in one run.
//
// Runs beside tests/system/with_servers.py's PulseAudio server, which it kills, restarts and
// stops through QUORVANE_PULSE_CTL. It exits with the server still stopped, which shows that a
// hung server does not hold up the end of the process either.
#include "SoundTypes.h"

#include <algorithm>
#include <canberra.h>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// "dialog-information", the shortest sound, so playing to the end costs the least.
constexpr std::string_view ValueText = "$00000040";
constexpr auto Timeout = 2s;
// A fraction of a frame.
constexpr double AimMicroseconds = 2000;

double Microseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

double Percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    const auto rank =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size())));
    return samples[std::max<std::size_t>(rank, 1) - 1];
}

void PrintHeader() {
    std::printf("%-15s %-44s %6s %12s %12s %12s %12s\n", "server", "call on the caller's thread",
                "n", "p50 us", "p99 us", "p99.9 us", "max us");
}

void PrintRow(const char* server, const char* call, const std::vector<double>& samples) {
    std::printf("%-15s %-44s %6zu %12.1f %12.1f %12.1f %12.1f\n", server, call, samples.size(),
                Percentile(samples, 0.50), Percentile(samples, 0.99), Percentile(samples, 0.999),
                *std::max_element(samples.begin(), samples.end()));
}

void PrintTimedOut(const char* server, const char* call) {
    const double timeout = Microseconds(Timeout);
    std::printf("%-15s %-44s %6d %11s%.0f %11s%.0f %11s%.0f %11s%.0f\n", server, call, 1,
                ">=", timeout, ">=", timeout, ">=", timeout, ">=", timeout);
}

template <typename Call>
std::vector<double> TimeCalls(int count, Clock::duration spacing, Call call) {
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        call();
        samples.push_back(Microseconds(Clock::now() - start));
        std::this_thread::sleep_for(spacing);
    }
    return samples;
}

std::vector<double> TimeBeepForValueText(int count, Clock::duration spacing) {
    return TimeCalls(count, spacing, [] { BeepForValueText(ValueText); });
}

std::vector<double> TimeThreadWake(int count, Clock::duration spacing) {
    struct Waiter {
        std::mutex mutex;
        std::condition_variable wake;
        int pending = 0;
    };
    // Left to wait for good: a condition variable may not be destroyed while a thread waits.
    auto* waiter = new Waiter;
    std::thread([waiter] {
        for (;;) {
            std::unique_lock lock(waiter->mutex);
            waiter->wake.wait(lock, [waiter] { return waiter->pending > 0; });
            --waiter->pending;
        }
    }).detach();
    std::this_thread::sleep_for(100ms);
    return TimeCalls(count, spacing, [waiter] {
        {
            std::lock_guard lock(waiter->mutex);
            ++waiter->pending;
        }
        waiter->wake.notify_one();
    });
}

void ControlServer(const char* action) {
    const std::string command = std::string("\"${QUORVANE_PULSE_CTL}\" ") + action;
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "the sound server would not %s\n", action);
        std::exit(1);
    }
}

// Set by libcanberra's thread when a sound ends; shared, so a call given up on can still end.
struct Finish {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

void OnFinished(ca_context*, std::uint32_t, int, void* userdata) {
    auto* finish = static_cast<std::shared_ptr<Finish>*>(userdata);
    {
        std::lock_guard lock((*finish)->mutex);
        (*finish)->done = true;
    }
    (*finish)->ended.notify_all();
    delete finish;
}

// A program that calls libcanberra itself, as the baseline.
class DirectCanberra {
public:
    bool Open() {
        if (ca_context_create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            return false;
        }
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Quorvane baseline", nullptr);
        return ca_context_open(context_) == CA_SUCCESS;
    }

    void Close() {
        if (context_ != nullptr) {
            ca_context_destroy(context_);
            context_ = nullptr;
        }
    }

    // Starts the sound; with waitForEnd, also waits (at most Timeout) until it has played.
    // Returns false when it did not play in time.
    bool Play(bool waitForEnd) {
        auto finish = std::make_shared<Finish>();
        ca_proplist* props = nullptr;
        ca_proplist_create(&props);
        ca_proplist_sets(props, CA_PROP_EVENT_ID, "dialog-information");
        const int result = ca_context_play_full(context_, 0, props, OnFinished,
                                                new std::shared_ptr<Finish>(finish));
        ca_proplist_destroy(props);
        if (result != CA_SUCCESS || !waitForEnd) {
            return result == CA_SUCCESS;
        }
        std::unique_lock lock(finish->mutex);
        return finish->ended.wait_for(lock, Timeout, [&] { return finish->done; });
    }

private:
    ca_context* context_ = nullptr;
};

void ServerUp() {
    // The first request starts the worker; that happens once per process and is left out.
    BeepForValueText(ValueText);
    std::this_thread::sleep_for(500ms);
    PrintRow("up", "BeepForValueText", TimeBeepForValueText(2000, 5ms));

    DirectCanberra direct;
    if (!direct.Open()) {
        std::fprintf(stderr, "libcanberra found no server\n");
        std::exit(1);
    }
    direct.Play(true);
    PrintRow("up", "ca_context_play_full, returning",
             TimeCalls(200, 20ms, [&] { direct.Play(false); }));
    PrintRow("up", "ca_context_play_full, to the sound's end",
             TimeCalls(50, 10ms, [&] { direct.Play(true); }));
    direct.Close();
}

void ServerAbsent() {
    ControlServer("kill");
    PrintRow("absent", "BeepForValueText", TimeBeepForValueText(2000, 1ms));
    // A context whose server went away fails at once but never plays again, so a program
    // that wants its sound back opens a new one for each request.
    PrintRow("absent", "ca_context_create + open + play_full", TimeCalls(200, 1ms, [] {
                 DirectCanberra direct;
                 if (direct.Open()) {
                     direct.Play(false);
                 }
                 direct.Close();
             }));
}

void ServerStopped() {
    ControlServer("start");
    BeepForValueText(ValueText);
    std::this_thread::sleep_for(1s);
    auto* direct = new DirectCanberra; // Stuck for good below, so never destroyed.
    if (!direct->Open()) {
        std::fprintf(stderr, "libcanberra found no server\n");
        std::exit(1);
    }
    ControlServer("pause");
    PrintRow("stopped", "BeepForValueText", TimeBeepForValueText(2000, 1ms));

    // The direct call never returns: give it a thread of its own and stop waiting at Timeout.
    auto returned = std::make_shared<Finish>();
    std::thread([direct, returned] {
        direct->Play(true);
        std::lock_guard lock(returned->mutex);
        returned->done = true;
        returned->ended.notify_all();
    }).detach();
    std::unique_lock lock(returned->mutex);
    if (returned->ended.wait_for(lock, Timeout, [&] { return returned->done; })) {
        std::printf("%-15s %-44s returned before %.0f s\n", "stopped", "ca_context_play_full",
                    std::chrono::duration<double>(Timeout).count());
    } else {
        PrintTimedOut("stopped", "ca_context_play_full (gave up waiting)");
    }
}

} // namespace

int main() {
    if (std::getenv("QUORVANE_PULSE_CTL") == nullptr) {
        std::fprintf(stderr,
                     "run through tests/system/with_servers.py --sound pulseaudio (run.sh)\n");
        return 2;
    }
    PrintHeader();
    // What the clock and the machine add to every sample, and what waking a sleeping thread
    // costs here (the one system call a request makes), for reading the rows below.
    PrintRow("-", "nothing (the timing loop's floor)", TimeCalls(2000, 1ms, [] {}));
    PrintRow("-", "wake a waiting thread (condition variable)", TimeThreadWake(2000, 5ms));
    ServerUp();
    ServerAbsent();
    ServerStopped();
    std::printf("aim: BeepForValueText p99.9 <= %.0f us in each case\n", AimMicroseconds);
    return 0;
}
