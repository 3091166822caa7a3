#include <gio/gio.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DesktopHolds.h"

namespace brivon {

namespace {

// A desktop service that has not answered by then is taken to be absent:
// the calls are made on the GUI thread at Start.
constexpr int kCallTimeoutMs = 1000;
// The desktop portal's flag for "keep the session from going idle".
constexpr guint32 kPortalInhibitIdle = 8;

// The session bus's address, without starting a bus where none runs (GIO
// would try to launch one, printing warnings).
std::string SessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::error_code error;
        const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
        if (std::filesystem::exists(socket, error)) return "unix:path=" + socket.string();
    }
    return {};
}

std::string SystemBusAddress() {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
    std::string text = address ? address : "";
    g_free(address);
    return text;
}

// A private connection to a message bus, opened at first use. Whatever was
// asked through it ends when it closes: with this object, or with the
// process.
class BusConnection {
public:
    explicit BusConnection(std::string busAddress) : address(std::move(busAddress)) {}
    ~BusConnection() {
        if (connection) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
    }
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    GDBusConnection* Get() {
        if (!connection && !address.empty() && !tried) {
            tried = true;
            connection = g_dbus_connection_new_for_address_sync(
                address.c_str(),
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr);
        }
        if (connection && g_dbus_connection_is_closed(connection)) return nullptr;
        return connection;
    }

    // Calls a method and returns its reply (to be unreffed), or nullptr when
    // the bus or the service is not there or refused.
    GVariant* Call(const char* service, const char* path, const char* interface, const char* method,
                   GVariant* arguments, const char* replyType) {
        GDBusConnection* bus = Get();
        if (!bus) {
            if (arguments) g_variant_unref(g_variant_ref_sink(arguments));
            return nullptr;
        }
        return g_dbus_connection_call_sync(bus, service, path, interface, method, arguments,
                                           replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NONE,
                                           kCallTimeoutMs, nullptr, nullptr);
    }

private:
    std::string address;
    bool tried = false;
    GDBusConnection* connection = nullptr;
};

// The desktop portal's Inhibit: honoured by the desktops that keep a portal
// (on X11 and Wayland alike), and the way open to sandboxed installs. The
// portal ends the request when it is closed or when its sender leaves the
// bus.
class PortalIdleInhibit final : public DesktopHold {
public:
    explicit PortalIdleInhibit(std::string why) : reason(std::move(why)) {}

    bool Take() override {
        static std::atomic<unsigned> requests{0};
        const std::string token = "brivon_hold_" + std::to_string(++requests);
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        g_variant_builder_add(&options, "{sv}", "reason", g_variant_new_string(reason.c_str()));
        GVariant* reply = bus.Call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                   "org.freedesktop.portal.Inhibit", "Inhibit",
                                   g_variant_new("(sua{sv})", "", kPortalInhibitIdle, &options), "(o)");
        if (!reply) return false;
        const gchar* path = nullptr;
        g_variant_get(reply, "(&o)", &path);
        request = path;
        g_variant_unref(reply);
        return true;
    }

    void Release() override {
        GVariant* reply = bus.Call("org.freedesktop.portal.Desktop", request.c_str(), "org.freedesktop.portal.Request",
                                   "Close", nullptr, nullptr);
        if (reply) g_variant_unref(reply);
        request.clear();
    }

private:
    BusConnection bus{SessionBusAddress()};
    std::string reason;
    std::string request;
};

// The older screen saver service of the session, where no portal answers.
// Its owners drop the inhibitions of a client that leaves the bus.
class ScreenSaverInhibit final : public DesktopHold {
public:
    ScreenSaverInhibit(std::string name, std::string why) : application(std::move(name)), reason(std::move(why)) {}

    bool Take() override {
        GVariant* reply = bus.Call(kService, kPath, kService, "Inhibit",
                                   g_variant_new("(ss)", application.c_str(), reason.c_str()), "(u)");
        if (!reply) return false;
        g_variant_get(reply, "(u)", &cookie);
        g_variant_unref(reply);
        return true;
    }

    void Release() override {
        GVariant* reply = bus.Call(kService, kPath, kService, "UnInhibit", g_variant_new("(u)", cookie), nullptr);
        if (reply) g_variant_unref(reply);
    }

private:
    static constexpr char kService[] = "org.freedesktop.ScreenSaver";
    static constexpr char kPath[] = "/org/freedesktop/ScreenSaver";

    BusConnection bus{SessionBusAddress()};
    std::string application;
    std::string reason;
    guint32 cookie = 0;
};

}  // namespace

SendingHolds::Ways MakeSessionIdleHolds(const std::string& application, const std::string& reason) {
    SendingHolds::Ways ways;
    ways.push_back(std::make_unique<PortalIdleInhibit>(reason));
    ways.push_back(std::make_unique<ScreenSaverInhibit>(application, reason));
    return ways;
}

NiceLevelService RealtimeKitNiceLevel() {
    // One connection to the system bus for the service's lifetime.
    auto bus = std::make_shared<BusConnection>(SystemBusAddress());
    return [bus](ThreadId thread, int level) {
        GVariant* reply =
            bus->Call("org.freedesktop.RealtimeKit1", "/org/freedesktop/RealtimeKit1", "org.freedesktop.RealtimeKit1",
                      "MakeThreadHighPriority", g_variant_new("(ti)", static_cast<guint64>(thread), level), nullptr);
        if (!reply) return false;
        g_variant_unref(reply);
        return true;
    };
}

}  // namespace brivon
