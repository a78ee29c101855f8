// How a second start of the program reaches the first one on the same data folder: a Unix
// socket in that folder, which only its owner can reach (the folder is private to the user).
// A connection to it asks the first start to raise its window; nothing else is read or sent.
// pkg-config: gio-2.0
#pragma once
#include <gio/gio.h>

#include <functional>
#include <string>

#include "owned.h"

namespace brassnote {

class InstanceChannel {
public:
    InstanceChannel() = default;
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;
    ~InstanceChannel();

    // The first start, which holds the data folder's lock: listens at `path`, replacing a
    // socket that an earlier run left there. `on_raise` runs on the main loop for each
    // connection from a process of the same user. False when it cannot listen (a path too
    // long for a socket, say): later starts then show their message without raising.
    bool listen(const std::string& path, std::function<void()> on_raise);

    // A second start: true when a first start listens at `path` and was asked to raise.
    static bool ask_to_raise(const std::string& path);

private:
    GObjectPtr<GSocketService> service_;
    std::string path_;
    std::function<void()> on_raise_;
};

}  // namespace brassnote
