// Press to first sound at the sink: the time from a beep request to the moment its first
// samples come out of the sound server's null sink, for Quorvane's sound service, libcanberra
// called directly and paplay of the same file, each on the first request of a fresh process and
// (the service and the direct call) warm, p50 and p95, in one run.
//
// Runs beside tests/system/with_servers.py's sound server; what reaches the sink is read from
// the control command's recording as it grows, so every contender is timed by the same clock
// and the same recording path.
#include "SoundTypes.h"

#include <algorithm>
#include <canberra.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::string_view ValueText = "$00000040";
constexpr const char* EventId = "dialog-information";
constexpr const char* SoundFile = "/usr/share/sounds/freedesktop/stereo/dialog-information.oga";
constexpr int Samples = 15;

std::int64_t Nanoseconds(Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// The sink's recording, read as it grows: the arrival of the first loud sample is the onset.
class Sink {
public:
    Sink() {
        const char* home = std::getenv("HOME");
        file_ = std::string(home == nullptr ? "/tmp" : home) + "/press-to-sound.raw";
        const std::string start = "\"$QUORVANE_PULSE_CTL\" record-start '" + file_ + "'";
        if (std::system(start.c_str()) != 0 || (fd_ = open(file_.c_str(), O_RDONLY)) < 0) {
            std::fprintf(stderr, "could not record the sink\n");
            std::exit(1);
        }
    }
    ~Sink() {
        close(fd_);
        static_cast<void>(std::system("\"$QUORVANE_PULSE_CTL\" record-stop"));
    }

    // Reads on until `quiet` of silence has come through, so the next sound starts afresh.
    void WaitQuiet(std::chrono::milliseconds quiet = 400ms) {
        const long needed = static_cast<long>(44100 * quiet.count() / 1000);
        long silent = 0;
        const auto end = Clock::now() + 20s;
        while (silent < needed && Clock::now() < end) {
            Read([&](bool loud) { silent = loud ? 0 : silent + 1; });
        }
    }

    // The arrival time of the first loud sample from now on (or after 10 s, nothing).
    Clock::time_point NextOnset() {
        const auto end = Clock::now() + 10s;
        while (Clock::now() < end) {
            bool heard = false;
            Read([&](bool loud) { heard = heard || loud; });
            if (heard) {
                return Clock::now();
            }
        }
        return Clock::time_point{};
    }

private:
    template <typename Each> void Read(Each each) {
        std::int16_t buffer[4096];
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            std::this_thread::sleep_for(200us);
            return;
        }
        // Stereo frames; a partial frame at the end is read with the next block.
        const auto frames = static_cast<std::size_t>(got) / 4;
        if (static_cast<std::size_t>(got) % 4 != 0) {
            lseek(fd_, -(got % 4), SEEK_CUR);
        }
        for (std::size_t frame = 0; frame < frames; ++frame) {
            each(std::abs(buffer[2 * frame]) > 300 || std::abs(buffer[2 * frame + 1]) > 300);
        }
    }

    std::string file_;
    int fd_ = -1;
};

double Percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    const auto rank =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size())));
    return samples[std::max<std::size_t>(rank, 1) - 1];
}

void PrintRow(const char* what, const std::vector<double>& samples) {
    std::printf("%-44s %4zu %10.1f %10.1f\n", what, samples.size(), Percentile(samples, 0.5),
                Percentile(samples, 0.95));
}

ca_context* OpenDirect() {
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS || ca_context_open(context) != CA_SUCCESS) {
        std::fprintf(stderr, "libcanberra found no server\n");
        std::exit(1);
    }
    return context;
}

void PlayDirect(ca_context* context) {
    ca_context_play(context, 0, CA_PROP_EVENT_ID, EventId, nullptr);
}

// Starts COMMAND, whose first output line is the moment it asked for the sound; returns the
// time from then to the onset at the sink.
double FirstRequest(Sink& sink, const std::string& command) {
    sink.WaitQuiet();
    FILE* child = popen(command.c_str(), "r");
    long long asked = 0;
    if (child == nullptr || std::fscanf(child, "%lld", &asked) != 1) {
        std::fprintf(stderr, "%s did not start\n", command.c_str());
        std::exit(1);
    }
    const auto onset = sink.NextOnset();
    pclose(child);
    return static_cast<double>(Nanoseconds(onset) - asked) / 1e6;
}

double Paplay(Sink& sink) {
    sink.WaitQuiet();
    const auto asked = Clock::now();
    const std::string command = std::string("paplay ") + SoundFile + " &";
    static_cast<void>(std::system(command.c_str()));
    return std::chrono::duration<double, std::milli>(sink.NextOnset() - asked).count();
}

template <typename Request> double Warm(Sink& sink, Request request) {
    sink.WaitQuiet();
    const auto asked = Clock::now();
    request();
    return std::chrono::duration<double, std::milli>(sink.NextOnset() - asked).count();
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "--first-ours" || mode == "--first-direct") {
        std::printf("%lld\n", static_cast<long long>(Nanoseconds(Clock::now())));
        std::fflush(stdout);
        if (mode == "--first-ours") {
            BeepForValueText(ValueText);
        } else {
            PlayDirect(OpenDirect());
        }
        std::this_thread::sleep_for(1500ms);
        return 0;
    }
    if (std::getenv("QUORVANE_PULSE_CTL") == nullptr) {
        std::fprintf(stderr, "run through tests/system/with_servers.py --sound NAME (run.sh)\n");
        return 2;
    }
    const char* server = std::getenv("QUORVANE_SOUND_SERVER");
    std::printf("server: %s; milliseconds from the request to its first sound at the sink\n",
                server == nullptr ? "pulseaudio" : server);
    std::printf("%-44s %4s %10s %10s\n", "request", "n", "p50 ms", "p95 ms");
    Sink sink;
    const std::string self = argv[0];
    std::vector<double> firstOurs, firstDirect, paplay, warmOurs, warmDirect;
    for (int i = 0; i < Samples; ++i) {
        firstOurs.push_back(FirstRequest(sink, self + " --first-ours"));
        firstDirect.push_back(FirstRequest(sink, self + " --first-direct"));
        paplay.push_back(Paplay(sink));
    }
    BeepForValueText(ValueText);
    ca_context* direct = OpenDirect();
    PlayDirect(direct);
    for (int i = 0; i < Samples * 2; ++i) {
        warmOurs.push_back(Warm(sink, [] { BeepForValueText(ValueText); }));
        warmDirect.push_back(Warm(sink, [direct] { PlayDirect(direct); }));
    }
    PrintRow("BeepForValueText, first in a new process", firstOurs);
    PrintRow("libcanberra direct, first in a new process", firstDirect);
    PrintRow("paplay of the same file (a new process)", paplay);
    PrintRow("BeepForValueText, warm", warmOurs);
    PrintRow("libcanberra direct, warm", warmDirect);
    std::printf("warm ratio %.2f (aim <= 1.10); first / warm %.2f (aim <= 2)\n",
                Percentile(warmOurs, 0.5) / Percentile(warmDirect, 0.5),
                Percentile(firstOurs, 0.5) / Percentile(warmOurs, 0.5));
    return 0;
}
