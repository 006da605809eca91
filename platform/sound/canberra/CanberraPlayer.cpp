#include "CanberraPlayer.h"

#include "BeepEvents.h"
#include "CanberraLibrary.h"
#include "ProgramIdentityCanberra.h"

#include <canberra.h>

namespace Sound {
namespace {

// Every sound of ours carries this id, so that cancelling it stops whatever of ours plays.
constexpr std::uint32_t OurSound = 1;

} // namespace

CanberraPlayer::~CanberraPlayer() {
    Disconnect();
}

bool CanberraPlayer::Play(std::uint32_t beepType, const std::string& themeName,
                          std::chrono::steady_clock::time_point playUntil) {
    // Reading the desktop's settings may itself have taken the request past its time.
    if (std::chrono::steady_clock::now() > playUntil) {
        return false;
    }
    // No server now says nothing about the next request: connect again each time.
    const bool reused = context_ != nullptr;
    if (!reused && !Connect()) {
        return false;
    }
    PlayResult result = PlayEvents(beepType, themeName);
    // A context kept from before the server went away only fails now; a server that is back
    // deserves this request too, not just the next one.
    if (result == PlayResult::ContextLost && reused &&
        std::chrono::steady_clock::now() < playUntil && Connect()) {
        result = PlayEvents(beepType, themeName);
    }
    if (result == PlayResult::Played && std::chrono::steady_clock::now() > playUntil) {
        // The call waited for a server that hung: the press is too old to answer now. What the
        // server already took of it may be heard until the cancel reaches it.
        canberra_->ContextCancel(context_, OurSound);
        return false;
    }
    return result == PlayResult::Played;
}

CanberraPlayer::PlayResult CanberraPlayer::PlayEvents(std::uint32_t beepType,
                                                      const std::string& themeName) {
    canberra_->ContextCancel(context_, OurSound);
    for (const char* eventId : BeepEventIds(beepType)) {
        const int result = StartSound(eventId, themeName);
        if (result == CA_SUCCESS) {
            return PlayResult::Played;
        }
        if (result == CA_ERROR_NOTFOUND) {
            continue;
        }
        // Sounds switched off for the library itself: the context is fine.
        if (result == CA_ERROR_DISABLED) {
            return PlayResult::Silent;
        }
        // A server that died (or any other failure) leaves the context unusable for good.
        Disconnect();
        return PlayResult::ContextLost;
    }
    return PlayResult::Silent;
}

int CanberraPlayer::StartSound(const char* eventId, const std::string& themeName) {
    ca_proplist* props = nullptr;
    if (canberra_->ProplistCreate(&props) != CA_SUCCESS) {
        return CA_ERROR_OOM;
    }
    canberra_->ProplistSets(props, CA_PROP_EVENT_ID, eventId);
    // The library looks in this theme and its parents first and in the default theme last.
    canberra_->ProplistSets(props, CA_PROP_CANBERRA_XDG_THEME_NAME, themeName.c_str());
    const int result = canberra_->ContextPlayFull(context_, OurSound, props, nullptr, nullptr);
    canberra_->ProplistDestroy(props);
    return result;
}

bool CanberraPlayer::Connect() {
    if (canberra_ == nullptr && (canberra_ = LoadCanberra()) == nullptr) {
        return false;
    }
    if (canberra_->ContextCreate(&context_) != CA_SUCCESS) {
        context_ = nullptr;
        return false;
    }
    if (const IdentifiedProgram program = Program(); !program.name.empty()) {
        canberra_->ContextChangeProps(context_, CA_PROP_APPLICATION_NAME, program.name.c_str(),
                                      CA_PROP_APPLICATION_ID, program.desktopId.c_str(),
                                      CA_PROP_APPLICATION_ICON_NAME, program.desktopId.c_str(),
                                      nullptr);
    }
    const bool opened = canberra_->ContextOpen(context_) == CA_SUCCESS;
    if (!opened) {
        Disconnect();
    }
    return opened;
}

void CanberraPlayer::Disconnect() {
    if (context_ != nullptr) {
        canberra_->ContextDestroy(context_);
        context_ = nullptr;
    }
}

} // namespace Sound
