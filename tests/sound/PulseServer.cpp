#include "PulseServer.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

std::string ControlCommand() {
    const char* ctl = std::getenv("QUORVANE_PULSE_CTL");
    return ctl == nullptr ? std::string() : '"' + std::string(ctl) + '"';
}

std::string Output(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    if (pipe == nullptr) {
        return text;
    }
    char buffer[256];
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

} // namespace PulseServer

MonitorRecording::MonitorRecording() {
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

int MonitorRecording::CountSounds() const {
    // Raw s16le stereo at 44100 Hz: judged in windows of 10 ms.
    constexpr std::size_t WindowSamples = 441 * 2;
    constexpr int GapWindows = 10;
    constexpr auto Audible = static_cast<int>(AudiblePeak * 32768);

    std::ifstream in(file_, std::ios::binary);
    std::vector<std::int16_t> window(WindowSamples);
    int sounds = 0;
    int quietWindows = GapWindows;
    while (in.read(reinterpret_cast<char*>(window.data()),
                   static_cast<std::streamsize>(window.size() * sizeof(std::int16_t)))) {
        bool loud = false;
        for (const std::int16_t sample : window) {
            loud = loud || sample > Audible || sample < -Audible;
        }
        if (loud) {
            if (quietWindows >= GapWindows) {
                ++sounds;
            }
            quietWindows = 0;
        } else {
            ++quietWindows;
        }
    }
    return sounds;
}
