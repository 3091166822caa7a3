// A stand-in for the desktop's services on a message bus of the test's own:
// the desktop portal's Inhibit, the older screen saver service and the
// real-time service. It grants every request and prints one line for each,
// and one when a client that still holds something leaves the bus (as the
// real services then drop its holds):
//
//     ready
//     inhibit portal :1.7 flags=8
//     release portal :1.7
//     inhibit screensaver :1.8 cookie=1
//     release screensaver :1.8
//     gone :1.7 holds=1
//     nice 1234 -11
//
// The real-time service sets the nice level itself, so it works where the
// recorder may do so (as root).

#include <gio/gio.h>

#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Introspection for the four interfaces served. The Request interface is not served at a fixed
// path. Each portal Inhibit registers it at a new path.
constexpr char kInterfaces[] = R"(<node>
  <interface name="org.freedesktop.portal.Inhibit">
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.portal.Request">
    <method name="Close"/>
  </interface>
  <interface name="org.freedesktop.ScreenSaver">
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="UnInhibit"><arg type="u" direction="in"/></method>
  </interface>
  <interface name="org.freedesktop.RealtimeKit1">
    <method name="MakeThreadHighPriority">
      <arg type="t" direction="in"/><arg type="i" direction="in"/>
    </method>
  </interface>
</node>)";

// Both are set once in main and then shared by every handler.
GDBusNodeInfo* interfaces = nullptr;
GDBusConnection* bus = nullptr;
// Every hold granted and not yet given back: by request path or cookie.
struct Hold {
    std::string owner;
    guint registration = 0;  // a portal request's object
};
// Portal holds are keyed by their request object path and screensaver holds by "cookie N". Paths
// begin with '/', so the two kinds of key never collide.
std::map<std::string, Hold> holds;
// Starting at 1, the first cookie handed out is 1.
unsigned nextCookie = 1;

// Flushing after each line lets a reader on a pipe see it at once, since stdout is fully buffered
// when it is not a terminal.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void OnCall(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface, const gchar* method,
            GVariant* arguments, GDBusMethodInvocation* invocation, gpointer);

// Only method calls are handled. There are no property getters or setters.
const GDBusInterfaceVTable kCalls{&OnCall, nullptr, nullptr, {}};

// Builds the request path from the sender's unique name without its ':' and with dots made
// underscores. ":1.7" with token "t" gives ".../request/1_7/t". A Request object is registered
// there so that the client's later Close comes back to OnCall on that path.
void PortalInhibit(const std::string& sender, GVariant* arguments, GDBusMethodInvocation* invocation) {
    const gchar* window = nullptr;
    guint32 flags = 0;
    GVariant* options = nullptr;
    // '&s' borrows the window string from arguments. '@a{sv}' returns a new reference to the
    // options, which is why they are unreffed below.
    g_variant_get(arguments, "(&su@a{sv})", &window, &flags, &options);
    const gchar* token = "t";
    g_variant_lookup(options, "handle_token", "&s", &token);
    std::string owner = sender.substr(1);
    for (char& c : owner)
        if (c == '.') c = '_';
    const std::string path = "/org/freedesktop/portal/desktop/request/" + owner + "/" + token;
    const guint registration = g_dbus_connection_register_object(
        bus, path.c_str(), g_dbus_node_info_lookup_interface(interfaces, "org.freedesktop.portal.Request"), &kCalls,
        nullptr, nullptr, nullptr);
    g_variant_unref(options);
    holds[path] = {sender, registration};
    Say("inhibit portal " + sender + " flags=" + std::to_string(flags));
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
}

// Dispatches on "interface.method". Each branch replies to the invocation exactly once.
void OnCall(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface, const gchar* method,
            GVariant* arguments, GDBusMethodInvocation* invocation, gpointer) {
    const std::string called = std::string(interface) + "." + method;
    if (called == "org.freedesktop.portal.Inhibit.Inhibit") {
        PortalInhibit(sender, arguments, invocation);
        return;
    }
    if (called == "org.freedesktop.portal.Request.Close") {
        // The hold is found by the object path the Close arrived on. A Close on an unknown path
        // still gets an empty reply but prints nothing.
        const auto hold = holds.find(path);
        if (hold != holds.end()) {
            g_dbus_connection_unregister_object(bus, hold->second.registration);
            holds.erase(hold);
            Say(std::string("release portal ") + sender);
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
    }
    if (called == "org.freedesktop.ScreenSaver.Inhibit") {
        const unsigned cookie = nextCookie++;
        holds["cookie " + std::to_string(cookie)] = {sender};
        Say(std::string("inhibit screensaver ") + sender + " cookie=" + std::to_string(cookie));
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", cookie));
        return;
    }
    if (called == "org.freedesktop.ScreenSaver.UnInhibit") {
        guint32 cookie = 0;
        g_variant_get(arguments, "(u)", &cookie);
        // Prints a release only when the cookie was still held. An unknown or repeated cookie is
        // answered silently.
        if (holds.erase("cookie " + std::to_string(cookie)) > 0) Say(std::string("release screensaver ") + sender);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
    }
    // The real-time service.
    guint64 thread = 0;
    // Only MakeThreadHighPriority remains among the served methods, so any other call lands here.
    gint32 level = 0;
    g_variant_get(arguments, "(ti)", &thread, &level);
    // On Linux, PRIO_PROCESS with a thread id sets that thread's nice level. Failure (the recorder
    // not privileged) answers AccessDenied and prints no line.
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(thread), level) != 0) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.AccessDenied", "refused");
        return;
    }
    Say("nice " + std::to_string(thread) + " " + std::to_string(level));
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

// Acts only when a unique name (starting with ':') loses its owner, that is, when a client leaves
// the bus. Well-known names changing hands are ignored.
void OnOwnerChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                    gpointer) {
    const gchar* name = nullptr;
    const gchar* oldOwner = nullptr;
    const gchar* newOwner = nullptr;
    g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
    if (*newOwner != '\0' || name[0] != ':') return;
    int dropped = 0;
    // erase returns the next iterator, so the loop can remove entries while it walks the map.
    for (auto hold = holds.begin(); hold != holds.end();) {
        if (hold->second.owner != name) {
            ++hold;
            continue;
        }
        if (hold->second.registration) g_dbus_connection_unregister_object(bus, hold->second.registration);
        hold = holds.erase(hold);
        ++dropped;
    }
    if (dropped > 0) Say(std::string("gone ") + name + " holds=" + std::to_string(dropped));
}

// The registration id is not kept, so these objects stay until the process ends.
void Register(const char* path, const char* interface) {
    g_dbus_connection_register_object(bus, path, g_dbus_node_info_lookup_interface(interfaces, interface), &kCalls,
                                      nullptr, nullptr, nullptr);
}

// Flag 4 is DO_NOT_QUEUE, and reply 1 means primary owner. The function returns false if the call
// fails or another client already owns the name.
bool Own(const char* name) {
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name, 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (!reply) return false;
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    return result == 1;
}

}  // namespace

// Objects are registered and NameOwnerChanged is subscribed before any name is owned, so no call
// or departure is missed. "ready" prints only after all three names are owned. The exit code is 2
// for wrong usage and 1 when the bus or a name cannot be had.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BUS-ADDRESS\n", argv[0]);
        return 2;
    }
    interfaces = g_dbus_node_info_new_for_xml(kInterfaces, nullptr);
    // The client authentication and message-bus flags make the connection say Hello, giving it a
    // unique name on the bus.
    bus = g_dbus_connection_new_for_address_sync(
        argv[1],
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!bus) return 1;
    g_dbus_connection_signal_subscribe(bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                                       "/org/freedesktop/DBus", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &OnOwnerChanged,
                                       nullptr, nullptr);
    Register("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Inhibit");
    Register("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver");
    Register("/org/freedesktop/RealtimeKit1", "org.freedesktop.RealtimeKit1");
    if (!Own("org.freedesktop.portal.Desktop") || !Own("org.freedesktop.ScreenSaver") ||
        !Own("org.freedesktop.RealtimeKit1"))
        return 1;
    Say("ready");
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
    return 0;
}
