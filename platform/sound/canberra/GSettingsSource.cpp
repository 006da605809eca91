#include "GSettingsSource.h"

#include "LoadedLibrary.h"
#include "platform/session/SessionBus.h"

#include <cstdlib>
#include <gio/gio.h>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace Sound {
namespace {

constexpr const char* SoundSchema = "org.gnome.desktop.sound";

// GIO's entry points, loaded on the first read.
struct Gio {
    decltype(&g_settings_schema_source_get_default) DefaultSchemaSource;
    decltype(&g_settings_schema_source_lookup) LookupSchema;
    decltype(&g_settings_schema_has_key) SchemaHasKey;
    decltype(&g_settings_new_full) NewSettings;
    decltype(&g_settings_get_string) GetString;
    decltype(&g_settings_get_boolean) GetBoolean;
    decltype(&g_bus_get_sync) GetBus;
    decltype(&g_dbus_connection_set_exit_on_close) SetExitOnClose;
};

const Gio* LoadGio() {
    return LoadLibraryTable<Gio>("libgio-2.0.so.0", [](const LibrarySymbols& symbol, Gio& gio) {
        return symbol("g_settings_schema_source_get_default", gio.DefaultSchemaSource) &&
               symbol("g_settings_schema_source_lookup", gio.LookupSchema) &&
               symbol("g_settings_schema_has_key", gio.SchemaHasKey) &&
               symbol("g_settings_new_full", gio.NewSettings) &&
               symbol("g_settings_get_string", gio.GetString) &&
               symbol("g_settings_get_boolean", gio.GetBoolean) &&
               symbol("g_bus_get_sync", gio.GetBus) &&
               symbol("g_dbus_connection_set_exit_on_close", gio.SetExitOnClose);
    });
}

// The file that GSettings' backend opens itself, with a plain open that waits for good where a
// FIFO has taken the file's place: GLib's keyfile backend's where that is named, else the
// user's dconf database (dconf being the usual backend). Empty where there is none to know.
std::string BackendFile() {
    const char* backend = std::getenv("GSETTINGS_BACKEND");
    const std::string_view named = backend == nullptr ? "" : backend;
    if (named == "keyfile") {
        return std::string(g_get_user_config_dir()) + "/glib-2.0/settings/keyfile";
    }
    if ((named.empty() || named == "dconf") && std::getenv("DCONF_PROFILE") == nullptr) {
        return std::string(g_get_user_config_dir()) + "/dconf/user";
    }
    return {};
}

// While anything but a regular file stands for the backend's file, the settings are not made
// (the backend opens its file then) nor told of changes (it opens it again then), and are those
// of no file: the defaults.
bool BackendFileNotRegular() {
    const std::string file = BackendFile();
    struct stat status {};
    return !file.empty() && stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

// GIO's shared session bus connection, which the settings' backend uses to hear of changes,
// ends the process by SIGTERM when the bus goes away, unless told otherwise before: the
// program ends only when its window closes or its display goes. Taken once where a session
// bus runs, and kept for the process.
void KeepBusFromEndingProcess(const Gio& gio) {
    if (!SessionBus::Running()) {
        return;
    }
    GDBusConnection* bus = gio.GetBus(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus != nullptr) {
        gio.SetExitOnClose(bus, FALSE);
    }
}

} // namespace

struct GSettingsSource::Settings {
    const Gio& gio;
    GSettingsSchema* schema;
    // The worker's own main context: the library delivers changes to the settings there, and
    // the worker takes them before each read.
    GMainContext* changes = nullptr;
    GSettings* sound = nullptr;
};

std::optional<DesktopSoundSettings> GSettingsSource::Read() {
    if (!looked_) {
        looked_ = true;
        const Gio* gio = LoadGio();
        GSettingsSchemaSource* source = gio == nullptr ? nullptr : gio->DefaultSchemaSource();
        // Kept for the process, like the settings object made from it.
        GSettingsSchema* schema =
            source == nullptr ? nullptr : gio->LookupSchema(source, SoundSchema, TRUE);
        if (schema != nullptr && gio->SchemaHasKey(schema, "theme-name") != FALSE &&
            gio->SchemaHasKey(schema, "event-sounds") != FALSE) {
            settings_ = new Settings{*gio, schema};
        }
    }
    if (settings_ == nullptr) {
        return std::nullopt;
    }
    if (BackendFileNotRegular()) {
        return DesktopSoundSettings{};
    }
    const Gio& gio = settings_->gio;
    if (settings_->sound == nullptr) {
        KeepBusFromEndingProcess(gio);
        settings_->changes = g_main_context_new();
        g_main_context_push_thread_default(settings_->changes);
        settings_->sound = gio.NewSettings(settings_->schema, nullptr, nullptr);
    }
    while (g_main_context_iteration(settings_->changes, FALSE) != FALSE) {
    }
    DesktopSoundSettings settings;
    gchar* theme = gio.GetString(settings_->sound, "theme-name");
    if (theme != nullptr && *theme != '\0') {
        settings.themeName = theme;
    }
    g_free(theme);
    settings.eventSounds = gio.GetBoolean(settings_->sound, "event-sounds") != FALSE;
    return settings;
}

} // namespace Sound
