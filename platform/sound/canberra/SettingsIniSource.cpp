/*
 * Finds the sound theme name and the event sounds switch in GTK 3's settings.ini files.
 * ReadSettingsIni takes the configuration folders from GLib, SettingsIniFiles turns them into an
 * ordered list of paths, and ReadSettingsIniFiles parses each one with ReadSettingsIniText and
 * merges the results. Nothing is kept between calls, so each call reads the files again.
 */
#include "SettingsIniSource.h"

#include "RegularFile.h"

#include <glib.h>
#include <memory>
#include <optional>

namespace Sound {
namespace {

constexpr const char* Group = "Settings";

struct FreeKeyFile {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
struct FreeStrings {
    void operator()(gchar** strings) const { g_strfreev(strings); }
};
struct FreeString {
    void operator()(gchar* string) const { g_free(string); }
};
struct FreeError {
    void operator()(GError* error) const { g_error_free(error); }
};

// GTK finds a setting by its property name, in which '_' stands for '-'.
bool NamesSetting(std::string_view key, std::string_view name) {
    if (key.size() != name.size()) {
        return false;
    }
    // Equal lengths, checked above, keep both indexes in range. Only the file's key may hold the
    // underscore: "gtk_sound-theme_name" matches "gtk-sound-theme-name".
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] != name[i] && !(key[i] == '_' && name[i] == '-')) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> StringValue(GKeyFile* file, const gchar* key) {
    GError* error = nullptr;
    const std::unique_ptr<gchar, FreeString> value(g_key_file_get_string(file, Group, key, &error));
    // GLib returns null along with an error, and a std::string must not be built from null, so the
    // error is checked first.
    if (error != nullptr) {
        FreeError{}(error);
        return std::nullopt;
    }
    return std::string(value.get());
}

std::optional<bool> BooleanValue(GKeyFile* file, const gchar* key) {
    GError* error = nullptr;
    const gboolean value = g_key_file_get_boolean(file, Group, key, &error);
    // GLib returns FALSE for a failed read too; only the error tells a refused value from a real
    // "false".
    if (error != nullptr) {
        FreeError{}(error);
        return std::nullopt;
    }
    return value != FALSE;
}

} // namespace

NamedSoundSettings ReadSettingsIniText(std::string_view text) {
    const std::unique_ptr<GKeyFile, FreeKeyFile> file(g_key_file_new());
    if (g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_NONE, nullptr) ==
        FALSE) {
        return {};
    }
    const std::unique_ptr<gchar*, FreeStrings> keys(
        g_key_file_get_keys(file.get(), Group, nullptr, nullptr));
    // Null when the text has no such group.
    if (keys == nullptr) {
        return {};
    }
    // Key by key in the file's order, as GTK applies them; a value GLib refuses changes nothing.
    NamedSoundSettings named;
    // Two spellings of one setting are separate keys to GLib, so each is looked up as the file
    // spells it and the later one wins.
    for (gchar** key = keys.get(); *key != nullptr; ++key) {
        if (NamesSetting(*key, "gtk-sound-theme-name")) {
            if (auto theme = StringValue(file.get(), *key)) {
                named.themeName = std::move(theme);
            }
        } else if (NamesSetting(*key, "gtk-enable-event-sounds")) {
            // Tests whether a value was read, not whether it is true: "false" is stored as well.
            if (const auto on = BooleanValue(file.get(), *key)) {
                named.eventSounds = on;
            }
        }
    }
    return named;
}

std::vector<std::string> SettingsIniFiles(const std::string& userConfigDir,
                                          const std::vector<std::string>& systemConfigDirs) {
    constexpr std::string_view FileInFolder = "/gtk-3.0/settings.ini";
    // The order is the precedence, lowest first, because the merge lets later files override.
    std::vector<std::string> files{"/usr/share" + std::string(FileInFolder),
                                   "/etc" + std::string(FileInFolder)};
    for (const std::string& dir : systemConfigDirs) {
        files.push_back(dir + std::string(FileInFolder));
    }
    files.push_back(userConfigDir + std::string(FileInFolder));
    return files;
}

NamedSoundSettings ReadSettingsIniFiles(const std::vector<std::string>& files) {
    NamedSoundSettings settings;
    for (const std::string& file : files) {
        const std::optional<std::string> text = ReadRegularFile(file);
        if (!text) {
            continue;
        }
        const NamedSoundSettings named = ReadSettingsIniText(*text);
        // Each setting is merged by itself: if /etc names theme A and sounds off, and the user's
        // file only theme B, the result is B with sounds off.
        if (named.themeName) {
            settings.themeName = named.themeName;
        }
        if (named.eventSounds) {
            settings.eventSounds = named.eventSounds;
        }
    }
    return settings;
}

NamedSoundSettings ReadSettingsIni() {
    std::vector<std::string> systemDirs;
    // The null-terminated array belongs to GLib: its strings are copied and it is not freed here.
    for (const gchar* const* dir = g_get_system_config_dirs(); *dir != nullptr; ++dir) {
        systemDirs.emplace_back(*dir);
    }
    return ReadSettingsIniFiles(SettingsIniFiles(g_get_user_config_dir(), systemDirs));
}

} // namespace Sound
