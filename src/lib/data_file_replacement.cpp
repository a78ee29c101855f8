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

namespace {

// The second thread's share of a save: everything that reads the text or the old data file
// but changes nothing the user sees before the rename.
class CheckAndCopy {
public:
    CheckAndCopy(const std::string& path, std::string_view text, std::size_t capacity, const std::string& copy_to,
                 const StepHook& hook)
        : path_(path), text_(text), capacity_(capacity), copy_to_(copy_to), hook_(hook) {}

    std::future<std::optional<std::string>> verdict() { return checked_.get_future(); }

    void run() noexcept {
        if (!check()) return;
        // The hash reads the text again; here it costs the answer nothing, since the other
        // thread is waiting for the disk meanwhile.
        hash_ = content_hash(text_);
        take_the_copy();
    }

    std::uint64_t hash() const { return hash_; }
    PlacedCopy& copy() { return copy_; }

private:
    // The verdict goes to the writing thread as soon as it is known; true when it passed.
    bool check() noexcept {
        try {
            auto fault = check_json(text_, capacity_);
            const bool passed = !fault;
            checked_.set_value(std::move(fault));
            return passed;
        } catch (...) {
            checked_.set_exception(std::current_exception());
            return false;
        }
    }

    // Only for a text that passed: a save that is refused leaves the backup folder alone.
    void take_the_copy() noexcept {
        if (copy_to_.empty()) return;
        try {
            g_mkdir_with_parents(dir_of(copy_to_).c_str(), folder_mode);
            copy_.set_aside(copy_to_);
            if (!take_copy(path_, copy_to_, hook_)) copy_.taken(copy_to_);  // failure ignored
        } catch (...) {
            // Out of memory: the copy is lost, as a failed one is.
        }
    }

    const std::string& path_;
    std::string_view text_;
    std::size_t capacity_;
    const std::string& copy_to_;
    const StepHook& hook_;
    std::promise<std::optional<std::string>> checked_;
    std::uint64_t hash_ = 0;
    PlacedCopy copy_;
};

}  // namespace

Replaced replace_data_file(const std::string& path, std::string_view text, std::size_t capacity,
                           const std::string& copy_to, const StepHook& hook,
                           const std::function<bool()>& unchanged) {
    CheckAndCopy second(path, text, capacity, copy_to, hook);
    std::future<std::optional<std::string>> verdict = second.verdict();
    struct Joined {
        std::thread thread;
        void join() {
            if (thread.joinable()) thread.join();
        }
        ~Joined() { join(); }
    } worker;
    try {
        worker.thread = std::thread([&second] { second.run(); });
    } catch (const std::system_error&) {
        second.run();  // no second thread to be had: all in order on this one
    }

    // The temporary file is hidden and nobody reads it: it may be written and synced before
    // the check has decided, so that the check and the copy take place while the disk works.
    Replacement replacement;
    Error error = replacement.write(path, text);
    if (!error) reach(hook, SaveStep::temp_written);
    if (!error) error = replacement.sync();
    // A refused text is reported as such whatever became of the writing; the temporary file
    // goes with `replacement`.
    if (auto fault = verdict.get()) return {std::move(fault)};
    worker.join();  // the copy is complete before the data file is replaced
    const bool changed = !error && unchanged && !unchanged();
    if (!error && !changed) reach(hook, SaveStep::before_rename);
    if (!error && !changed) error = replacement.commit();
    if (error || changed) {
        second.copy().undo();
        return {std::nullopt, changed, std::move(error)};
    }
    second.copy().keep();
    return {std::nullopt, false, std::nullopt, FileState::of(replacement.written(), second.hash())};
}

}  // namespace brassnote
