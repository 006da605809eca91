#include "CanberraPlayer.h"

#include "BeepEvents.h"
#include "ProgramIdentityCanberra.h"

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
    if (playing_->load() >= MaxPlayingAtOnce) {
        return PlayResult::Silent;
    }
    for (const char* eventId : BeepEventIds(beepType)) {
        const int result = StartSound(eventId);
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

int CanberraPlayer::StartSound(const char* eventId) {
    ca_proplist* props = nullptr;
    if (ca_proplist_create(&props) != CA_SUCCESS) {
        return CA_ERROR_OOM;
    }
    ca_proplist_sets(props, CA_PROP_EVENT_ID, eventId);
    // The library calls back exactly once for a sound it started (when it ends, fails or is
    // destroyed with its context), and never for one it refused.
    auto* counter = new std::shared_ptr<std::atomic<int>>(playing_);
    ++*playing_;
    // Id 0 for every sound: nothing is ever cancelled, so overlapping requests all play.
    const int result = ca_context_play_full(context_, 0, props, OnSoundEnded, counter);
    if (result != CA_SUCCESS) {
        --*playing_;
        delete counter;
    }
    ca_proplist_destroy(props);
    return result;
}

void CanberraPlayer::OnSoundEnded(ca_context*, std::uint32_t, int, void* counter) {
    auto* playing = static_cast<std::shared_ptr<std::atomic<int>>*>(counter);
    --**playing;
    delete playing;
}

bool CanberraPlayer::Connect() {
    if (ca_context_create(&context_) != CA_SUCCESS) {
        context_ = nullptr;
        return false;
    }
    if (const IdentifiedProgram program = Program(); !program.name.empty()) {
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, program.name.c_str(),
                                CA_PROP_APPLICATION_ID, program.desktopId.c_str(),
                                CA_PROP_APPLICATION_ICON_NAME, program.desktopId.c_str(), nullptr);
    }
    if (ca_context_open(context_) != CA_SUCCESS) {
        Disconnect();
        return false;
    }
    playing_ = std::make_shared<std::atomic<int>>(0);
    return true;
}

void CanberraPlayer::Disconnect() {
    if (context_ != nullptr) {
        ca_context_destroy(context_);
        context_ = nullptr;
    }
}

} // namespace Sound
