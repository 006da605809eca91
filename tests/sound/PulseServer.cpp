/*
 * Runs an external control program, whose path comes from QUORVANE_PULSE_CTL, through the shell
 * and turns its answers into values. Control looks only at the exit status, while the queries read
 * standard output through Output and parse it. The waits repeat such a query until it is satisfied
 * or a steady-clock deadline passes. MonitorRecording uses the same program: it starts recording
 * when constructed, asks for the level on each Peak, and stops when destroyed.
 */
#include "PulseServer.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The quotes keep a path with spaces one shell word. An unset variable gives an empty string,
// which is what Available tests for.
std::string ControlCommand() {
    const char* ctl = std::getenv("QUORVANE_PULSE_CTL");
    return ctl == nullptr ? std::string() : '"' + std::string(ctl) + '"';
}

std::string Output(const std::string& command) {
    // The deleter closes the pipe and waits for the child on every return; unique_ptr does not
    // call it when popen gave null.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    if (pipe == nullptr) {
        return text;
    }
    char buffer[256];
    // A line longer than 255 characters arrives in several pieces, and appending joins them again.
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        text += buffer;
    }
    return text;
}

} // namespace

namespace PulseServer {

bool Available() {
    return !ControlCommand().empty();
}

bool Control(const std::string& action) {
    return Available() && std::system((ControlCommand() + ' ' + action).c_str()) == 0;
}

std::vector<std::string> PlayedStreams() {
    std::vector<std::string> streams;
    const std::string text = Output(ControlCommand() + " played");
    std::size_t start = 0;
    // Only text ended by a newline counts as a stream, so empty output gives an empty list.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        streams.push_back(text.substr(start, end - start));
    }
    return streams;
}

// May return fewer than count when time runs out, so callers check the size themselves.
std::vector<std::string> WaitForPlayedStreams(std::size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    std::vector<std::string> streams = PlayedStreams();
    while (streams.size() < count && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        streams = PlayedStreams();
    }
    return streams;
}

bool WaitForPlayedStream(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (;;) {
        // The log is read before the clock is looked at, so it is searched at least once.
        for (const std::string& stream : PlayedStreams()) {
            if (stream.find(text) != std::string::npos) {
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int MostPlayingAtOnce() {
    // Output that does not begin with a number, empty output included, reads as 0.
    return std::atoi(Output(ControlCommand() + " most-at-once").c_str());
}

int PlayingStreams() {
    return std::atoi(Output("pactl list short sink-inputs | wc -l").c_str());
}

void WaitUntilNothingPlays() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (PlayingStreams() > 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace PulseServer

MonitorRecording::MonitorRecording() {
    // Numbers the recordings of one process, so two in the same test write monitor-0.raw and
    // monitor-1.raw.
    static std::atomic<int> count{0};
    const char* home = std::getenv("HOME");
    file_ = std::string(home == nullptr ? "/tmp" : home) + "/monitor-" + std::to_string(count++) +
            ".raw";
    started_ = PulseServer::Control("record-start '" + file_ + "'");
}

MonitorRecording::~MonitorRecording() {
    PulseServer::Control("record-stop");
}

double MonitorRecording::Peak() const {
    const std::string level = Output(ControlCommand() + " level '" + file_ + "'");
    double peak = 0;
    double rms = 0;
    // Unless both numbers parse, the level counts as silence, and WaitForSound simply asks again.
    if (std::sscanf(level.c_str(), "peak=%lf rms=%lf", &peak, &rms) != 2) {
        return 0;
    }
    return peak;
}

bool MonitorRecording::WaitForSound(std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (Peak() > AudiblePeak) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}
