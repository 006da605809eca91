// Plays beep types through one libcanberra context, rebuilding it when the server goes away.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

struct ca_context;

namespace Sound {

// Talks to the sound server and may block for as long as the server does: only the sound
// worker uses it.
class CanberraPlayer {
public:
    CanberraPlayer() = default;
    CanberraPlayer(const CanberraPlayer&) = delete;
    CanberraPlayer& operator=(const CanberraPlayer&) = delete;
    ~CanberraPlayer();

    // Each sound costs memory here and a stream at the server (which refuses a client more
    // than 256): a storm of requests must not pile them up. Beyond this many playing at once a
    // request is dropped; the sounds still playing answer it.
    static constexpr int MaxPlayingAtOnce = 8;

    // Starts the beep type's sound once, without waiting for it to end, so a new request
    // while it plays plays again on top of it. Returns whether a sound started.
    bool Play(std::uint32_t beepType);

private:
    enum class PlayResult { Played, Silent, ContextLost };

    PlayResult PlayEvents(std::uint32_t beepType);
    int StartSound(const char* eventId);
    static void OnSoundEnded(ca_context*, std::uint32_t, int, void* counter);
    bool Connect();
    void Disconnect();

    ca_context* context_ = nullptr;
    // The sounds of this context still playing; shared with the library's end-of-sound
    // callbacks, which may come after the context is gone.
    std::shared_ptr<std::atomic<int>> playing_;
};

} // namespace Sound
