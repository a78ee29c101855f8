// How a second start of the program reaches the first one on the same data folder: a Unix
// socket in the user's runtime folder (see instance_socket.h), which only its owner can reach.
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

    // The first start on the data folder `data_dir`: listens at the folder's socket. Holding
    // the folder's lock (`holds_lock`), it replaces a socket that an earlier run left there
    // (after a crash), and removes one that older versions kept in the data folder itself;
    // without the lock it replaces nothing. `on_raise` runs on the main loop for each
    // connection from a process of the same user. False when it cannot listen: later starts
    // then show their message without raising.
    bool listen(const std::string& data_dir, bool holds_lock, std::function<void()> on_raise);

    // A second start: true when a first start listens for `data_dir` and was asked to raise.
    static bool ask_to_raise(const std::string& data_dir);

private:
    GObjectPtr<GSocketService> service_;
    std::string path_;
    std::function<void()> on_raise_;
};

}  // namespace brassnote
