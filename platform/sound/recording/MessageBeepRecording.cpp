#include "RecordedBeeps.h"
#include "platform/sound/MessageBeep.h"

namespace Sound {
namespace {

struct Recording {
    std::vector<std::uint32_t> beeps;
    bool result = true;
};

Recording& TheRecording() {
    static Recording recording;
    return recording;
}

} // namespace

void IdentifyProgram(std::string_view /*name*/, std::string_view /*desktopId*/) {}

bool MessageBeep(std::uint32_t beepType) {
    TheRecording().beeps.push_back(beepType);
    return TheRecording().result;
}

std::vector<std::uint32_t> RecordedBeeps() {
    return TheRecording().beeps;
}

void ClearRecordedBeeps() {
    TheRecording().beeps.clear();
}

void SetRecordedBeepResult(bool result) {
    TheRecording().result = result;
}

} // namespace Sound
