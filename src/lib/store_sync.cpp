// The store's side of folder sync: the merge base it keeps, and offering and keeping another
// computer's version (see sync_versions.h).
// pkg-config: glib-2.0
#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>

#include "atomic_file.h"
#include "backup_copies.h"
#include "file_io.h"
#include "json_check.h"
#include "store.h"

namespace brassnote {

namespace {

constexpr const char* conflict_copy = "conflict_copy_";

// A whole file that is no link: its text and its stat.
Error read_version(const std::string& path, std::string& text, struct stat& st) {
    return read_file(path, text, true, O_NOFOLLOW, &st);
}

}  // namespace

void Store::keep_merge_base(std::string_view text, bool received) const {
    if (data_home_.empty()) return;
    const std::string computer = MergeBase::this_computer();
    MergeBase base(app_dir_path(), computer);
    base.keep(text);
    if (received) MergeBase(app_dir_path(), computer, "received").keep(text);
    else base.note_written(content_hash(text));
}

bool Store::has_conflict_copy() const {
    return !data_home_.empty() && !conflict_copies(app_dir_path()).empty();
}

Result Store::read_sync_version() {
    rotation_.wait();
    offered_.reset();
    if (data_home_.empty()) return Result::success("null");
    const std::string dir = get_app_dir();
    const std::string computer = MergeBase::this_computer();
    MergeBase base(dir, computer);
    MergeBase received(dir, computer, "received");
    // The changed data file first: nothing can be saved until it is dealt with.
    if (changed_outside()) {
        const std::string path = data_file_path();
        std::string text;
        struct stat st;
        // A data file that cannot be read, or is no JSON, is for the user's choice.
        if (read_file(path, text, true, 0, &st) || !is_valid_utf8(text) || check_json(text, text.capacity()))
            return Result::success(sync_version_answer(true, base_name(path), std::nullopt, std::nullopt, "null"));
        offered_ = OfferedVersion{path, true, content_hash(text)};
        return Result::success(sync_version_answer(true, base_name(path), base.read(), received.read(), text,
                                                   base.wrote(offered_->hash)));
    }
    for (const std::string& name : conflict_copies(dir)) {
        const std::string path = join(dir, name);
        std::string text;
        struct stat st;
        // A copy that is not JSON is left where it is, for the user.
        if (read_version(path, text, st) || !is_valid_utf8(text) || check_json(text, text.capacity())) continue;
        offered_ = OfferedVersion{path, false, content_hash(text)};
        return Result::success(sync_version_answer(false, name, base.read(), received.read(), text,
                                                   base.wrote(offered_->hash)));
    }
    return Result::success("null");
}

Result Store::keep_sync_version() {
    rotation_.wait();
    if (!offered_) return Result::failure("No version from another computer to keep");
    const OfferedVersion offered = *offered_;
    offered_.reset();
    std::string text;
    struct stat st;
    Error err = offered.is_data_file ? read_file(offered.path, text, true, 0, &st) : read_version(offered.path, text, st);
    if (err || content_hash(text) != offered.hash)
        return Result::failure("The other computer's version changed again while it was merged");
    g_mkdir_with_parents(join(get_app_dir(), "backups").c_str(), folder_mode);
    // What the other computer had is now part of this computer's document.
    MergeBase(app_dir_path(), MergeBase::this_computer(), "received").keep(text);
    if (offered.is_data_file) {
        const std::string copy_to = copy_path(outside_copy);
        if (Error e = replace_file(copy_to, text)) return Result::failure("Failed to keep the changed data file: " + *e);
        known_ = FileState::of(st, offered.hash);
        return Result::success("The other computer's version was kept as " + copy_to);
    }
    // Moved, under a name of its own: two copies merged within a second keep both.
    const std::string first = copy_path(conflict_copy);
    std::string move_to = first;
    for (int n = 2; exists(move_to) && n < 100; ++n)
        move_to = first.substr(0, first.size() - 5) + "-" + std::to_string(n) + ".json";
    if (::rename(offered.path.c_str(), move_to.c_str()) != 0)
        return Result::failure("Failed to move the conflict copy: " + os_error(errno));
    return Result::success("The conflict copy was moved to " + move_to);
}

}  // namespace brassnote
