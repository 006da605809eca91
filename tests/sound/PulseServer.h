// Control of the private sound server that tests/support/with-pulse.sh runs these tests beside,
// and recordings of what reaches its null sink.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace PulseServer {

// Runs one action of the server's control command (start, kill, pause, resume, ...).
bool Control(const std::string& action);

// Whether the tests run beside the private server at all.
bool Available();

// One line per stream the server has played since it first started, with the properties it
// got: event.id="..." media.filename="..." application.name="..." and so on.
std::vector<std::string> PlayedStreams();

// Polls until the server has logged at least `count` streams (or a generous time has passed);
// returns them. The log holds every stream however short, where the monitor may not.
std::vector<std::string> WaitForPlayedStreams(std::size_t count);

// Polls until the server has logged a stream whose properties contain `text`.
bool WaitForPlayedStream(const std::string& text);

// The most streams that played at the same time, from the server's log: no polling misses one.
int MostPlayingAtOnce();

// How many streams are playing right now.
int PlayingStreams();

// Polls until no stream plays any more (or a generous time has passed).
void WaitUntilNothingPlays();

} // namespace PulseServer

// Records the null sink's monitor from construction to destruction.
class MonitorRecording {
public:
    MonitorRecording();
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;
    ~MonitorRecording();

    bool Started() const { return started_; }

    // The highest absolute sample so far, 0 to 1 (silence on the null sink is exactly 0).
    double Peak() const;

    // Polls until sound arrives or the time runs out; a loaded machine may take a while.
    bool WaitForSound(std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;

private:
    std::string file_;
    bool started_ = false;
};

// Something that can be heard clearly above the null sink's silence.
inline constexpr double AudiblePeak = 0.005;
