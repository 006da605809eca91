#include "SoundTypes.h"
#include "platform/sound/MessageBeep.h"

void BeepForValueText(std::string_view valueText) {
    // The system's answer is deliberately ignored: a beep that cannot play passes silently.
    static_cast<void>(Sound::MessageBeep(BeepTypeFromValueText(valueText)));
}
