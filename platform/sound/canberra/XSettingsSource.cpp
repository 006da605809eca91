#include "XSettingsSource.h"

#include "LoadedLibrary.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace Sound {
namespace {

// libxcb's entry points, loaded on the first read: the program's own window system connection
// is the toolkit's, and this one belongs to the sound worker.
struct Xcb {
    decltype(&xcb_connect) Connect;
    decltype(&xcb_connection_has_error) HasError;
    decltype(&xcb_disconnect) Disconnect;
    decltype(&xcb_intern_atom) InternAtom;
    decltype(&xcb_intern_atom_reply) InternAtomReply;
    decltype(&xcb_get_selection_owner) GetSelectionOwner;
    decltype(&xcb_get_selection_owner_reply) GetSelectionOwnerReply;
    decltype(&xcb_get_property) GetProperty;
    decltype(&xcb_get_property_reply) GetPropertyReply;
    decltype(&xcb_get_property_value) GetPropertyValue;
    decltype(&xcb_get_property_value_length) GetPropertyValueLength;
};

const Xcb* LoadXcb() {
    static const Xcb* const loaded = []() -> const Xcb* {
        static Xcb xcb{};
        void* library = LoadLibrary("libxcb.so.1");
        const bool resolved =
            library != nullptr && Resolve(library, "xcb_connect", xcb.Connect) &&
            Resolve(library, "xcb_connection_has_error", xcb.HasError) &&
            Resolve(library, "xcb_disconnect", xcb.Disconnect) &&
            Resolve(library, "xcb_intern_atom", xcb.InternAtom) &&
            Resolve(library, "xcb_intern_atom_reply", xcb.InternAtomReply) &&
            Resolve(library, "xcb_get_selection_owner", xcb.GetSelectionOwner) &&
            Resolve(library, "xcb_get_selection_owner_reply", xcb.GetSelectionOwnerReply) &&
            Resolve(library, "xcb_get_property", xcb.GetProperty) &&
            Resolve(library, "xcb_get_property_reply", xcb.GetPropertyReply) &&
            Resolve(library, "xcb_get_property_value", xcb.GetPropertyValue) &&
            Resolve(library, "xcb_get_property_value_length", xcb.GetPropertyValueLength);
        return resolved ? &xcb : nullptr;
    }();
    return loaded;
}

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t Atom(const Xcb& xcb, xcb_connection_t* connection, const std::string& name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb.InternAtomReply(
        connection,
        xcb.InternAtom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    return reply == nullptr ? xcb_atom_t{XCB_ATOM_NONE} : reply->atom;
}

} // namespace

struct XSettingsSource::Connection {
    const Xcb& xcb;
    xcb_connection_t* connection;
    // The manager of the connection's screen owns this selection; its window carries the
    // settings in a property of this name and type.
    xcb_atom_t selection;
    xcb_atom_t settings;
};

XSettingsSource::~XSettingsSource() {
    if (connection_ != nullptr) {
        connection_->xcb.Disconnect(connection_->connection);
        delete connection_;
    }
}

std::optional<NamedSoundSettings> XSettingsSource::Read() {
    if (connection_ != nullptr && connection_->xcb.HasError(connection_->connection) != 0) {
        connection_->xcb.Disconnect(connection_->connection);
        delete connection_;
        connection_ = nullptr;
    }
    if (connection_ == nullptr) {
        const char* display = std::getenv("DISPLAY");
        const Xcb* xcb = display == nullptr || *display == '\0' ? nullptr : LoadXcb();
        if (xcb == nullptr) {
            return std::nullopt;
        }
        int screen = 0;
        xcb_connection_t* connection = xcb->Connect(nullptr, &screen);
        if (xcb->HasError(connection) != 0) {
            xcb->Disconnect(connection);
            return std::nullopt;
        }
        connection_ = new Connection{
            *xcb, connection, Atom(*xcb, connection, "_XSETTINGS_S" + std::to_string(screen)),
            Atom(*xcb, connection, "_XSETTINGS_SETTINGS")};
    }
    const Xcb& xcb = connection_->xcb;
    xcb_connection_t* connection = connection_->connection;
    // Asked anew each time: a manager may start, stop or be replaced while the program runs.
    const ReplyPtr<xcb_get_selection_owner_reply_t> owner(xcb.GetSelectionOwnerReply(
        connection, xcb.GetSelectionOwner(connection, connection_->selection), nullptr));
    if (owner == nullptr || owner->owner == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    // A manager's settings are a few hundred bytes; a megabyte is far beyond any.
    const ReplyPtr<xcb_get_property_reply_t> property(
        xcb.GetPropertyReply(connection,
                             xcb.GetProperty(connection, 0, owner->owner, connection_->settings,
                                             connection_->settings, 0, 256 * 1024),
                             nullptr));
    if (property == nullptr || property->format != 8) {
        return std::nullopt;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(xcb.GetPropertyValue(property.get()));
    const auto length = static_cast<std::size_t>(xcb.GetPropertyValueLength(property.get()));
    NamedSoundSettings settings;
    if (!ReadXSettings({bytes, length}, settings)) {
        return std::nullopt;
    }
    return settings;
}

} // namespace Sound
