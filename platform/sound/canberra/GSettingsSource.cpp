#include "GSettingsSource.h"

#include "LoadedLibrary.h"
#include "platform/session/SessionBus.h"

#include <cstdlib>
#include <gio/gio.h>
#include <string_view>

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
    return LoadLibraryTable<Gio>("libgio-2.0.so.0", [](const LibrarySymbols& symbol, Gio& gio) {
        return symbol("g_settings_schema_source_get_default", gio.DefaultSchemaSource) &&
               symbol("g_settings_schema_source_lookup", gio.LookupSchema) &&
               symbol("g_settings_schema_has_key", gio.SchemaHasKey) &&
               symbol("g_settings_new_full", gio.NewSettings) &&
               symbol("g_settings_get_string", gio.GetString) &&
               symbol("g_settings_get_boolean", gio.GetBoolean) && symbol("g_free", gio.Free) &&
               symbol("g_main_context_new", gio.NewMainContext) &&
               symbol("g_main_context_push_thread_default", gio.PushThreadDefault) &&
               symbol("g_main_context_iteration", gio.Iterate);
    });
}

// GSettings' usual backend reaches the settings daemon over the session bus, and without a bus
// GIO would launch one (dbus-launch) that outlives the program. Read only where no bus would be
// started: a bus running, or a backend named that needs none.
bool ReadableWithoutStartingABus() {
    const char* backend = std::getenv("GSETTINGS_BACKEND");
    if (backend != nullptr && *backend != '\0' && std::string_view(backend) != "dconf") {
        return true;
    }
    return SessionBus::Running();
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
