// Notices when another program changes the data file while the program runs: a file monitor on
// the data folder. A burst of events about the data file leads, once it is over, to the
// store's own check, so that the program's own saves (which the store knows) never count.
// pkg-config: gio-2.0
#pragma once
#include <gio/gio.h>

#include <functional>
#include <string>

#include "owned.h"
#include "store.h"

namespace brassnote {

class DataFileWatch {
public:
    // `on_changed` runs on the main loop when the store finds the data file changed outside,
    // or a sync tool's conflict copy beside it.
    DataFileWatch(Store& store, std::function<void()> on_changed);
    DataFileWatch(const DataFileWatch&) = delete;
    DataFileWatch& operator=(const DataFileWatch&) = delete;
    ~DataFileWatch();

    void start();

private:
    void on_event(GFile* file, GFile* other);
    static gboolean on_quiet(gpointer self);

    Store& store_;
    std::function<void()> on_changed_;
    std::string data_name_;
    GObjectPtr<GFileMonitor> monitor_;
    guint pending_ = 0;  // the check waiting for the burst of events to end
};

}  // namespace brassnote
