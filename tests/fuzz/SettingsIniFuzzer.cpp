// Feeds arbitrary bytes, as a user's settings.ini may hold them, to its reader. A crash, an
// out-of-bounds read or undefined behaviour is caught by the sanitizers; a theme name that is
// not UTF-8 (GTK refuses those) aborts.
#include "platform/sound/canberra/GtkSettingsIni.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            continue;
        }
        if (lead < 0xC2 || lead > 0xF4) {
            return false;
        }
        const std::size_t more = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        if (text.size() - i <= more) {
            return false;
        }
        for (std::size_t k = 1; k <= more; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0u) != 0x80u) {
                return false;
            }
        }
        i += more;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Sound::NamedSoundSettings named = Sound::ReadGtkSettingsIni(text);
    if (named.themeName && !IsUtf8(*named.themeName)) {
        std::abort();
    }
    return 0;
}
