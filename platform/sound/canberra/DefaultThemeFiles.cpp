/*
 * Searches a list of data folders for an event's sound file and returns the first path that is a
 * regular file. The one-argument form only gathers GLib's folders and hands them on.
 */
#include "DefaultThemeFiles.h"

#include <glib.h>
#include <sys/stat.h>

namespace Sound {
namespace {

bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

std::optional<std::string> DefaultThemeFile(const char* eventId,
                                            const std::vector<std::string>& dataDirs) {
    for (const std::string& dir : dataDirs) {
        if (!dir.starts_with('/')) {
            continue;
        }
        // For "/usr/share" and "bell" this gives "/usr/share/sounds/freedesktop/stereo/bell.oga".
        const std::string path = dir + "/sounds/freedesktop/stereo/" + eventId + ".oga";
        if (IsRegularFile(path)) {
            return path;
        }
    }
    return std::nullopt;
}

std::optional<std::string> DefaultThemeFile(const char* eventId) {
    // The user's folder goes in first, so its file wins over a system one.
    std::vector<std::string> dataDirs{g_get_user_data_dir()};
    for (const gchar* const* dir = g_get_system_data_dirs(); *dir != nullptr; ++dir) {
        dataDirs.emplace_back(*dir);
    }
    return DefaultThemeFile(eventId, dataDirs);
}

} // namespace Sound
