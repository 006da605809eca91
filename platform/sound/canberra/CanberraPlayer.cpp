#include "CanberraPlayer.h"

#include "BeepEvents.h"

#include <canberra.h>

namespace Sound {

CanberraPlayer::~CanberraPlayer() {
    Disconnect();
}

bool CanberraPlayer::Play(std::uint32_t beepType) {
    // No server now says nothing about the next request: connect again each time.
    const bool reused = context_ != nullptr;
    if (!reused && !Connect()) {
        return false;
    }
    PlayResult result = PlayEvents(beepType);
    // A context kept from before the server went away only fails now; a server that is back
    // deserves this request too, not just the next one.
    if (result == PlayResult::ContextLost && reused && Connect()) {
        result = PlayEvents(beepType);
    }
    return result == PlayResult::Played;
}

CanberraPlayer::PlayResult CanberraPlayer::PlayEvents(std::uint32_t beepType) {
    for (const char* eventId : BeepEventIds(beepType)) {
        // Id 0 for every sound: nothing is ever cancelled, so overlapping requests all play.
        const int result = ca_context_play(context_, 0, CA_PROP_EVENT_ID, eventId, nullptr);
        if (result == CA_SUCCESS) {
            return PlayResult::Played;
        }
        if (result == CA_ERROR_NOTFOUND) {
            continue;
        }
        // The user switched event sounds off: the context itself is fine.
        if (result == CA_ERROR_DISABLED) {
            return PlayResult::Silent;
        }
        // A server that died (or any other failure) leaves the context unusable for good.
        Disconnect();
        return PlayResult::ContextLost;
    }
    return PlayResult::Silent;
}

bool CanberraPlayer::Connect() {
    if (ca_context_create(&context_) != CA_SUCCESS) {
        context_ = nullptr;
        return false;
    }
    ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Quorvane", CA_PROP_APPLICATION_ID,
                            "org.quorvane.Quorvane", CA_PROP_APPLICATION_ICON_NAME,
                            "org.quorvane.Quorvane", nullptr);
    if (ca_context_open(context_) != CA_SUCCESS) {
        Disconnect();
        return false;
    }
    return true;
}

void CanberraPlayer::Disconnect() {
    if (context_ != nullptr) {
        ca_context_destroy(context_);
        context_ = nullptr;
    }
}

} // namespace Sound
