#include "XSettingsSource.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace Sound {
namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const std::string& name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    return reply == nullptr ? xcb_atom_t{XCB_ATOM_NONE} : reply->atom;
}

} // namespace

struct XSettingsSource::Connection {
    xcb_connection_t* connection;
    // The manager of the connection's screen owns this selection; its window carries the
    // settings in a property of this name and type.
    xcb_atom_t selection;
    xcb_atom_t settings;
};

XSettingsSource::~XSettingsSource() {
    if (connection_ != nullptr) {
        xcb_disconnect(connection_->connection);
        delete connection_;
    }
}

std::optional<NamedSoundSettings> XSettingsSource::Read() {
    if (connection_ != nullptr && xcb_connection_has_error(connection_->connection) != 0) {
        xcb_disconnect(connection_->connection);
        delete connection_;
        connection_ = nullptr;
    }
    if (connection_ == nullptr) {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            return std::nullopt;
        }
        int screen = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(connection) != 0) {
            xcb_disconnect(connection);
            return std::nullopt;
        }
        connection_ =
            new Connection{connection, Atom(connection, "_XSETTINGS_S" + std::to_string(screen)),
                           Atom(connection, "_XSETTINGS_SETTINGS")};
    }
    xcb_connection_t* connection = connection_->connection;
    // Asked anew each time: a manager may start, stop or be replaced while the program runs.
    const ReplyPtr<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, connection_->selection), nullptr));
    if (owner == nullptr || owner->owner == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    // The whole property, however long, as GTK asks for it: a manager's settings are usually a
    // few hundred bytes, but a part left out would lose every setting after it.
    constexpr std::uint32_t WholeProperty = std::numeric_limits<std::uint32_t>::max() / 4;
    const ReplyPtr<xcb_get_property_reply_t> property(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, owner->owner, connection_->settings,
                                                connection_->settings, 0, WholeProperty),
                               nullptr));
    if (property == nullptr || property->format != 8) {
        return std::nullopt;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(xcb_get_property_value(property.get()));
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(property.get()));
    NamedSoundSettings settings;
    if (!ReadXSettings({bytes, length}, settings)) {
        return std::nullopt;
    }
    return settings;
}

} // namespace Sound
