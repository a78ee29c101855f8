// The data file replaced on two threads, with the outcome of doing it in order.
#include "data_file_replacement.h"

#include <glib.h>

#include <cstdint>
#include <exception>
#include <future>
#include <system_error>
#include <thread>
#include <utility>

#include "backup_copies.h"
#include "json_check.h"

namespace brassnote {

Replaced replace_data_file(const std::string& path, std::string_view text, std::size_t capacity,
                           const std::string& copy_to, bool rotate, const StepHook& hook,
                           const std::function<bool()>& unchanged) {
    std::promise<std::optional<std::string>> checked;
    std::future<std::optional<std::string>> verdict = checked.get_future();
    std::uint64_t hash = 0;
    PlacedCopy copy;
    auto work = [&]() noexcept {
        bool passed = false;
        try {
            auto fault = check_json(text, capacity);
            passed = !fault;
            checked.set_value(std::move(fault));
        } catch (...) {
            checked.set_exception(std::current_exception());
            return;
        }
        if (!passed) return;
        hash = content_hash(text);
        if (copy_to.empty()) return;
        try {
            g_mkdir_with_parents(dir_of(copy_to).c_str(), folder_mode);
            copy.set_aside(copy_to);
            if (!take_copy(path, copy_to, hook)) copy.taken(copy_to);  // failure ignored
        } catch (...) {
            // Out of memory: the copy is lost, as a failed one is.
        }
    };
    struct Joined {
        std::thread thread;
        void join() {
            if (thread.joinable()) thread.join();
        }
        ~Joined() { join(); }
    } worker;
    try {
        worker.thread = std::thread(work);
    } catch (const std::system_error&) {
        work();  // no second thread to be had: all in order on this one
    }

    Replacement replacement;
    Error error = replacement.write(path, text);
    if (auto fault = verdict.get()) return {std::move(fault)};
    if (!error) reach(hook, SaveStep::temp_written);
    if (!error) error = replacement.sync();
    worker.join();
    const bool changed = !error && unchanged && !unchanged();
    if (!error && !changed) reach(hook, SaveStep::before_rename);
    if (!error && !changed) error = replacement.commit();
    if (error || changed) {
        copy.undo();
        return {std::nullopt, changed, std::move(error)};
    }
    copy.keep();
    if (rotate && !copy_to.empty()) rotate_backups(dir_of(copy_to));
    return {std::nullopt, false, std::nullopt, FileState::of(replacement.written(), hash)};
}

}  // namespace brassnote
