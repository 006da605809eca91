// Plays beep types through one libcanberra context, rebuilding it when the server goes away;
// where no sound server answers, through ALSA's default device.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

struct ca_context;

namespace Sound {

struct CanberraLibrary;

// Talks to the sound server and may block for as long as the server does: only the sound
// worker uses it.
class CanberraPlayer {
public:
    CanberraPlayer() = default;
    CanberraPlayer(const CanberraPlayer&) = delete;
    CanberraPlayer& operator=(const CanberraPlayer&) = delete;
    ~CanberraPlayer();

    // Stops the sound of ours still playing and starts the beep type's sound from the given
    // theme (the default theme filling in what it lacks), without waiting for it to end: as
    // with the system this stands in for, a new request replaces the one still playing, so
    // every request is heard and at most one stream is ours. Nothing starts after playUntil;
    // a start that returns after it (a server that hung and woke) is cancelled at once.
    // Returns whether a sound started and is still meant to play.
    bool Play(std::uint32_t beepType, const std::string& themeName,
              std::chrono::steady_clock::time_point playUntil);

private:
    // ThemeFailed: nothing played, for a reason of the theme or its files (the context is as
    // good as before).
    enum class PlayResult { Played, Silent, ContextLost, ThemeFailed };
    // What the library's answer to one start says.
    enum class StartOutcome { Started, NotInTheme, Off, ConnectionLost, Broken };

    PlayResult PlayEvents(std::uint32_t beepType, const std::string& themeName);
    PlayResult PlayFromTheme(std::span<const char* const> events, const std::string& themeName);
    PlayResult PlayDefaultThemeFiles(std::span<const char* const> events);
    // A sound for the event from the theme, or where a file is given, that file.
    int StartSound(const char* eventId, const char* themeName, const char* file);
    static StartOutcome OutcomeOf(int caResult);
    PlayResult ResultOf(StartOutcome outcome);
    // To the sound server, or where none answers, to ALSA's default device for a request
    // still in time.
    bool Connect(std::chrono::steady_clock::time_point playUntil);
    // A context opened with the library's DRIVER (null: its own choice, the sound server's);
    // the library's answer.
    int Open(const char* driver);
    void Disconnect();

    const CanberraLibrary* canberra_ = nullptr;
    ca_context* context_ = nullptr;
    // The context plays through ALSA, as no server answered.
    bool throughAlsa_ = false;
};

} // namespace Sound
