// Plays beep types through one libcanberra context, rebuilding it when the server goes away.
#pragma once

#include <cstdint>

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

    // Starts the beep type's sound once, without waiting for it to end, so a new request
    // while it plays plays again on top of it. Returns whether a sound started.
    bool Play(std::uint32_t beepType);

private:
    enum class PlayResult { Played, Silent, ContextLost };

    PlayResult PlayEvents(std::uint32_t beepType);
    bool Connect();
    void Disconnect();

    ca_context* context_ = nullptr;
};

} // namespace Sound
