#include "DefaultThemeFiles.h"

#include <string_view>
#include <sys/stat.h>

namespace Sound {
namespace {

constexpr std::string_view StandardDataDirs = "/usr/local/share:/usr/share";

bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

std::optional<std::string> DefaultThemeFile(const char* eventId, const char* dataDirs) {
    std::string_view dirs = dataDirs != nullptr && *dataDirs != '\0' ? dataDirs : StandardDataDirs;
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
        // A relative folder is ignored, as the XDG rules ask.
        if (!dir.starts_with('/')) {
            continue;
        }
        std::string path(dir);
        path += "/sounds/freedesktop/stereo/";
        path += eventId;
        path += ".oga";
        if (IsRegularFile(path)) {
            return path;
        }
    }
    return std::nullopt;
}

} // namespace Sound
