// Feeds arbitrary bytes, as another X client may write them, to the XSETTINGS reader. A crash,
// an out-of-bounds read or undefined behaviour is caught by the sanitizers; settings changed
// by data the reader refused abort.
#include "platform/sound/canberra/DesktopSoundSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Sound::NamedSoundSettings before{"before", true};
    Sound::NamedSoundSettings settings = before;
    if (!Sound::ReadXSettings({data, size}, settings) && settings != before) {
        std::abort();
    }
    return 0;
}
