#include "GSettingsSource.h"

#include "LoadedLibrary.h"

#include <cstdlib>
#include <gio/gio.h>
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
    decltype(&g_free) Free;
    decltype(&g_main_context_new) NewMainContext;
    decltype(&g_main_context_push_thread_default) PushThreadDefault;
    decltype(&g_main_context_iteration) Iterate;
};

const Gio* LoadGio() {
    static const Gio* const loaded = []() -> const Gio* {
        static Gio gio{};
        void* library = LoadLibrary("libgio-2.0.so.0");
        const bool resolved =
            library != nullptr &&
            Resolve(library, "g_settings_schema_source_get_default", gio.DefaultSchemaSource) &&
            Resolve(library, "g_settings_schema_source_lookup", gio.LookupSchema) &&
            Resolve(library, "g_settings_schema_has_key", gio.SchemaHasKey) &&
            Resolve(library, "g_settings_new_full", gio.NewSettings) &&
            Resolve(library, "g_settings_get_string", gio.GetString) &&
            Resolve(library, "g_settings_get_boolean", gio.GetBoolean) &&
            Resolve(library, "g_free", gio.Free) &&
            Resolve(library, "g_main_context_new", gio.NewMainContext) &&
            Resolve(library, "g_main_context_push_thread_default", gio.PushThreadDefault) &&
            Resolve(library, "g_main_context_iteration", gio.Iterate);
        return resolved ? &gio : nullptr;
    }();
    return loaded;
}

// GSettings' usual backend reaches the settings daemon over the session bus, and without a bus
// GIO would launch one (dbus-launch) that outlives the program. Read only where no bus would be
// started: a bus already running, or a backend named that needs none.
bool ReadableWithoutStartingABus() {
    const char* backend = std::getenv("GSETTINGS_BACKEND");
    if (backend != nullptr && *backend != '\0' && std::string_view(backend) != "dconf") {
        return true;
    }
    // "disabled:" is what the Qt widget backend sets where there is no bus, so that nothing
    // launches one: it names no bus either.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        const std::string_view named(address);
        return !named.starts_with("autolaunch:") && !named.starts_with("disabled:");
    }
    // Where the address is not given, the library looks for the bus at this path first.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    return runtime != nullptr && *runtime != '\0' &&
           stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode);
}

} // namespace

struct GSettingsSource::Settings {
    const Gio& gio;
    // The worker's own main context: the library delivers changes to the settings there, and
    // the worker takes them before each read.
    GMainContext* changes;
    GSettings* sound;
};

std::optional<DesktopSoundSettings> GSettingsSource::Read() {
    if (!looked_) {
        looked_ = true;
        const Gio* gio = ReadableWithoutStartingABus() ? LoadGio() : nullptr;
        GSettingsSchemaSource* source = gio == nullptr ? nullptr : gio->DefaultSchemaSource();
        // Kept for the process, like the settings object made from it.
        GSettingsSchema* schema =
            source == nullptr ? nullptr : gio->LookupSchema(source, SoundSchema, TRUE);
        if (schema != nullptr && gio->SchemaHasKey(schema, "theme-name") != FALSE &&
            gio->SchemaHasKey(schema, "event-sounds") != FALSE) {
            GMainContext* changes = gio->NewMainContext();
            gio->PushThreadDefault(changes);
            settings_ = new Settings{*gio, changes, gio->NewSettings(schema, nullptr, nullptr)};
        }
    }
    if (settings_ == nullptr) {
        return std::nullopt;
    }
    const Gio& gio = settings_->gio;
    while (gio.Iterate(settings_->changes, FALSE) != FALSE) {
    }
    DesktopSoundSettings settings;
    gchar* theme = gio.GetString(settings_->sound, "theme-name");
    if (theme != nullptr && *theme != '\0') {
        settings.themeName = theme;
    }
    gio.Free(theme);
    settings.eventSounds = gio.GetBoolean(settings_->sound, "event-sounds") != FALSE;
    return settings;
}

} // namespace Sound
