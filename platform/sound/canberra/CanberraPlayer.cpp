#include "CanberraPlayer.h"

#include "BeepEvents.h"
#include "CanberraLibrary.h"
#include "DefaultThemeFiles.h"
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
    // ALSA stands in for a server only while none answers: each request looks for one first,
    // so a server that has come since gets it. Closing the context ends its sound still
    // playing, as a new request does anyway.
    if (throughAlsa_) {
        Disconnect();
    }
    // No server now says nothing about the next request: connect again each time.
    const bool reused = context_ != nullptr;
    if (!reused && !Connect(playUntil)) {
        return false;
    }
    // A connection to a server that hung is made only once the server wakes.
    if (!reused && std::chrono::steady_clock::now() > playUntil) {
        return false;
    }
    PlayResult result = PlayEvents(beepType, themeName);
    // A context kept from before the server went away only fails now; a server that is back
    // deserves this request too, not just the next one.
    if (result == PlayResult::ContextLost && reused &&
        std::chrono::steady_clock::now() < playUntil && Connect(playUntil)) {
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
    const std::span<const char* const> events = BeepEventIds(beepType);
    // A theme that fails (it inherits itself, its file is broken) is no reason for silence:
    // the default theme's files for the same events are played by name, which also serves
    // where the library can look up no theme at all (a data folder that is a file).
    PlayResult result = PlayFromTheme(events, themeName);
    if (result == PlayResult::ThemeFailed) {
        result = PlayDefaultThemeFiles(events);
    }
    return result == PlayResult::ThemeFailed ? PlayResult::Silent : result;
}

CanberraPlayer::PlayResult CanberraPlayer::PlayFromTheme(std::span<const char* const> events,
                                                         const std::string& themeName) {
    for (const char* eventId : events) {
        const StartOutcome outcome = OutcomeOf(StartSound(eventId, themeName.c_str(), nullptr));
        if (outcome != StartOutcome::NotInTheme) {
            return ResultOf(outcome);
        }
    }
    // No event of the chain in the theme or the default one: the lookup itself failed, as
    // the default theme has the last event of every chain.
    return PlayResult::ThemeFailed;
}

CanberraPlayer::PlayResult
CanberraPlayer::PlayDefaultThemeFiles(std::span<const char* const> events) {
    for (const char* eventId : events) {
        const std::optional<std::string> file = DefaultThemeFile(eventId);
        if (!file) {
            continue;
        }
        const StartOutcome outcome = OutcomeOf(StartSound(nullptr, nullptr, file->c_str()));
        if (outcome != StartOutcome::NotInTheme && outcome != StartOutcome::Broken) {
            return ResultOf(outcome);
        }
    }
    return PlayResult::ThemeFailed;
}

int CanberraPlayer::StartSound(const char* eventId, const char* themeName, const char* file) {
    ca_proplist* props = nullptr;
    if (canberra_->ProplistCreate(&props) != CA_SUCCESS) {
        return CA_ERROR_OOM;
    }
    if (file != nullptr) {
        // Without the event's id: with one, the library looks the event up all the same.
        canberra_->ProplistSets(props, CA_PROP_MEDIA_FILENAME, file);
    } else {
        canberra_->ProplistSets(props, CA_PROP_EVENT_ID, eventId);
        // The library looks in this theme and its parents first and in the default theme
        // last.
        canberra_->ProplistSets(props, CA_PROP_CANBERRA_XDG_THEME_NAME, themeName);
    }
    const int result = canberra_->ContextPlayFull(context_, OurSound, props, nullptr, nullptr);
    canberra_->ProplistDestroy(props);
    return result;
}

CanberraPlayer::StartOutcome CanberraPlayer::OutcomeOf(int caResult) {
    switch (caResult) {
    case CA_SUCCESS:
        return StartOutcome::Started;
    case CA_ERROR_NOTFOUND:
        return StartOutcome::NotInTheme;
    // Sounds switched off for the library itself: the context is fine.
    case CA_ERROR_DISABLED:
        return StartOutcome::Off;
    // What the library reports of a context whose server went away (a context kept from
    // before answers every later call with CA_ERROR_STATE), or that this process may no
    // longer use (forked): only a new context plays again.
    case CA_ERROR_STATE:
    case CA_ERROR_DISCONNECTED:
    case CA_ERROR_DESTROYED:
    case CA_ERROR_FORKED:
    case CA_ERROR_NODRIVER:
    case CA_ERROR_NOTAVAILABLE:
        return StartOutcome::ConnectionLost;
    // The theme or its file is bad (CA_ERROR_CORRUPT, CA_ERROR_TOOBIG, CA_ERROR_SYSTEM for a
    // folder or a data folder that is a file, CA_ERROR_IO, CA_ERROR_ACCESS...): the
    // connection is as good as before.
    default:
        return StartOutcome::Broken;
    }
}

CanberraPlayer::PlayResult CanberraPlayer::ResultOf(StartOutcome outcome) {
    switch (outcome) {
    case StartOutcome::Started:
        return PlayResult::Played;
    case StartOutcome::Off:
        return PlayResult::Silent;
    case StartOutcome::ConnectionLost:
        // The context is unusable for good; the next request connects again.
        Disconnect();
        return PlayResult::ContextLost;
    case StartOutcome::NotInTheme:
    case StartOutcome::Broken:
        break;
    }
    return PlayResult::ThemeFailed;
}

bool CanberraPlayer::Connect(std::chrono::steady_clock::time_point playUntil) {
    if (canberra_ == nullptr && (canberra_ = LoadCanberra()) == nullptr) {
        return false;
    }
    const int opened = Open(nullptr);
    // Nothing listens where the server would be (or the library cannot reach a server at
    // all), which the library tells apart from a server that hangs: where it hangs, the rules
    // for a hung server apply, and ALSA's device, which the server may hold, is left to it.
    // A press that the attempt took past its time opens nothing more.
    if ((opened == CA_ERROR_NOTAVAILABLE || opened == CA_ERROR_NODRIVER) &&
        std::chrono::steady_clock::now() < playUntil) {
        throughAlsa_ = Open("alsa") == CA_SUCCESS;
        return throughAlsa_;
    }
    return opened == CA_SUCCESS;
}

int CanberraPlayer::Open(const char* driver) {
    if (const int created = canberra_->ContextCreate(&context_); created != CA_SUCCESS) {
        context_ = nullptr;
        return created;
    }
    if (driver != nullptr) {
        canberra_->ContextSetDriver(context_, driver);
    }
    if (const IdentifiedProgram program = Program(); !program.name.empty()) {
        canberra_->ContextChangeProps(context_, CA_PROP_APPLICATION_NAME, program.name.c_str(),
                                      CA_PROP_APPLICATION_ID, program.desktopId.c_str(),
                                      CA_PROP_APPLICATION_ICON_NAME, program.desktopId.c_str(),
                                      nullptr);
    }
    const int opened = canberra_->ContextOpen(context_);
    if (opened != CA_SUCCESS) {
        Disconnect();
    }
    return opened;
}

void CanberraPlayer::Disconnect() {
    if (context_ != nullptr) {
        canberra_->ContextDestroy(context_);
        context_ = nullptr;
    }
    throughAlsa_ = false;
}

} // namespace Sound
