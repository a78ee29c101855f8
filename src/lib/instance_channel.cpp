// The socket through which a second start asks the first to raise its window.
#include "instance_channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <iostream>

#include "instance_socket.h"

namespace brassnote {

namespace {

// Where the channel of `data_dir` lives, or empty (the reason is written to the standard error).
std::string socket_path(const std::string& data_dir) {
    Result path = instance_socket_path(data_dir, runtime_folders_of_current_user());
    if (!path.ok) std::cerr << "Brassnote: no channel for a second start: " << path.text << "\n";
    return path.ok ? path.text : std::string();
}

// Removes the socket at `path` when there is one; anything else at that name stays. False when
// something is left there.
bool remove_socket(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return true;
    return S_ISSOCK(st.st_mode) && ::unlink(path.c_str()) == 0;
}

// The connection comes from a process of this user (the folder's mode says so already; the
// credentials say it again where the folder's mode was widened).
bool from_this_user(GSocketConnection* connection) {
    GSocket* socket = g_socket_connection_get_socket(connection);
    GObjectPtr<GCredentials> credentials(g_socket_get_credentials(socket, nullptr));
    if (!credentials) return false;
    return g_credentials_get_unix_user(credentials.get(), nullptr) == getuid();
}

}  // namespace

InstanceChannel::~InstanceChannel() {
    if (!service_) return;
    g_socket_service_stop(service_.get());
    g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
    ::unlink(path_.c_str());
}

bool InstanceChannel::listen(const std::string& data_dir, bool holds_lock, std::function<void()> on_raise) {
    const std::string path = socket_path(data_dir);
    if (path.empty()) return false;
    struct stat st;
    if (holds_lock) {
        // No other run works on this folder: what is there is a socket of an earlier run that
        // ended without removing it.
        remove_socket(data_dir + "/" + legacy_socket_name);
        if (!remove_socket(path)) return false;
    } else if (::lstat(path.c_str(), &st) == 0) {
        return false;  // perhaps another run's, on a folder that cannot be locked
    }
    GObjectPtr<GSocketService> service(g_socket_service_new());
    GObjectPtr<GSocketAddress> address(g_unix_socket_address_new(path.c_str()));
    if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service.get()), address.get(), G_SOCKET_TYPE_STREAM,
                                       G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, nullptr))
        return false;
    ::chmod(path.c_str(), 0600);
    path_ = path;
    on_raise_ = std::move(on_raise);
    g_signal_connect(service.get(), "incoming",
                     G_CALLBACK(+[](GSocketService*, GSocketConnection* connection, GObject*, gpointer self) {
                         auto* channel = static_cast<InstanceChannel*>(self);
                         if (from_this_user(connection) && channel->on_raise_) channel->on_raise_();
                         g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
                         return TRUE;
                     }),
                     this);
    g_socket_service_start(service.get());
    service_ = std::move(service);
    return true;
}

bool InstanceChannel::ask_to_raise(const std::string& data_dir) {
    const std::string path = socket_path(data_dir);
    if (path.empty()) return false;
    GObjectPtr<GSocketClient> client(g_socket_client_new());
    g_socket_client_set_timeout(client.get(), 2);
    GObjectPtr<GSocketAddress> address(g_unix_socket_address_new(path.c_str()));
    // A socket file that nobody listens at refuses the connection.
    GObjectPtr<GSocketConnection> connection(
        g_socket_client_connect(client.get(), G_SOCKET_CONNECTABLE(address.get()), nullptr, nullptr));
    if (!connection) return false;
    g_io_stream_close(G_IO_STREAM(connection.get()), nullptr, nullptr);
    return true;
}

}  // namespace brassnote
