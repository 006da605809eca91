#include "BeepEvents.h"

namespace Sound {
namespace {

// Like the system this stands in for, an event without a sound of its own falls back to the
// default alert, and that to the plain bell. The default theme has no "dialog-question" (the
// library's own fallback, dropping the last part of the name, finds no "dialog" either) and no
// "bell-window-system" (which that fallback turns into "bell"); a theme that has them wins.
constexpr const char* SimpleBeep[] = {"bell"};
constexpr const char* Information[] = {"dialog-information", "bell-window-system", "bell"};
constexpr const char* Warning[] = {"dialog-warning", "bell-window-system", "bell"};
constexpr const char* Error[] = {"dialog-error", "bell-window-system", "bell"};
constexpr const char* Question[] = {"dialog-question", "dialog-information", "bell-window-system",
                                    "bell"};
constexpr const char* DefaultAlert[] = {"bell-window-system", "bell"};

} // namespace

std::span<const char* const> BeepEventIds(std::uint32_t beepType) {
    switch (beepType) {
    case 0xFFFFFFFF:
        return SimpleBeep;
    case 0x40:
        return Information;
    case 0x30:
        return Warning;
    case 0x10:
        return Error;
    case 0x20:
        return Question;
    default:
        return DefaultAlert;
    }
}

} // namespace Sound
