// The file monitor on the data folder.
#include "data_file_watch.h"

#include <utility>

namespace brassnote {

namespace {

// How long the folder must stay quiet before the check: a sync tool writes a file in several
// steps, and the check reads the file when its stamp moved.
constexpr guint quiet_ms = 300;

std::string base_name(GFile* file) {
    if (!file) return {};
    GCharPtr name(g_file_get_basename(file));
    return name ? name.get() : "";
}

}  // namespace

DataFileWatch::DataFileWatch(Store& store, std::function<void()> on_changed)
    : store_(store), on_changed_(std::move(on_changed)) {
    GCharPtr name(g_path_get_basename(store_.data_file_path().c_str()));
    data_name_ = name.get();
}

DataFileWatch::~DataFileWatch() {
    if (pending_) g_source_remove(pending_);
    if (monitor_) g_file_monitor_cancel(monitor_.get());
}

void DataFileWatch::start() {
    GObjectPtr<GFile> folder(g_file_new_for_path(store_.get_app_dir().c_str()));
    monitor_.reset(g_file_monitor_directory(folder.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr));
    if (!monitor_) return;  // no monitor here: the next save still finds the change
    g_signal_connect(monitor_.get(), "changed",
                     G_CALLBACK(+[](GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent, gpointer self) {
                         static_cast<DataFileWatch*>(self)->on_event(file, other);
                     }),
                     this);
}

void DataFileWatch::on_event(GFile* file, GFile* other) {
    // The data file, or a conflict copy that a sync tool leaves beside it.
    const std::string name = base_name(file);
    const std::string other_name = base_name(other);
    if (name != data_name_ && other_name != data_name_ && !is_conflict_copy_name(name) &&
        !is_conflict_copy_name(other_name))
        return;
    if (pending_) g_source_remove(pending_);
    pending_ = g_timeout_add(quiet_ms, &DataFileWatch::on_quiet, this);
}

gboolean DataFileWatch::on_quiet(gpointer self) {
    auto* watch = static_cast<DataFileWatch*>(self);
    watch->pending_ = 0;
    if (watch->store_.changed_outside() || watch->store_.has_conflict_copy()) watch->on_changed_();
    return G_SOURCE_REMOVE;
}

}  // namespace brassnote
