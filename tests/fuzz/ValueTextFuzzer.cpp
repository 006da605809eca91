// Feeds arbitrary bytes to the value-text decoder. A crash, an out-of-bounds read or undefined
// behaviour is caught by the sanitizers; a value that differs from the plain decoder's aborts.
#include "PlainValueText.h"
#include "SoundTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::uint32_t decoded = BeepTypeFromValueText(text);
    const std::uint32_t expected = PlainBeepTypeFromValueText(text);
    if (decoded != expected) {
        std::fprintf(stderr, "BeepTypeFromValueText gave 0x%08X, the plain decoder 0x%08X for:",
                     static_cast<unsigned>(decoded), static_cast<unsigned>(expected));
        for (std::size_t i = 0; i < size; ++i) {
            std::fprintf(stderr, " %02X", static_cast<unsigned>(data[i]));
        }
        std::fprintf(stderr, "\n");
        std::abort();
    }
    return 0;
}
