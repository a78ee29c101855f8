// What a folder-sync tool brings into the data folder, and what the page merges it against.
//
// The merge base: the version of the data file this computer last read or wrote, kept in the
// folder "merge-base" of the data folder under a name of this computer's own
// ("base-<16 hex digits>.json", from the machine's id and the data folder's path), so that a
// sync tool that carries the folder to another computer never hands that computer a base of
// ours. It is written atomically; the backup rotation never sees it (another folder).
//
// Conflict copies: the files a sync tool leaves beside the data file when both computers
// changed it, found by a strict match of their names in the data folder's own listing (never
// a name from outside), regular files only (a symbolic link is not followed).
// pkg-config: glib-2.0
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace brassnote {

// brassnote_data.sync-conflict-20261218-101500-ABCDEFG.json (Syncthing),
// brassnote_data (conflicted copy 2026-12-18).json, also "(Bench's conflicted copy …)" and a
// " (1)" after the date (Dropbox), brassnote_data_conflict-20261218-101500.json.
bool is_conflict_copy_name(std::string_view name);

// The conflict copies in `dir`, regular files only, in name order.
std::vector<std::string> conflict_copies(const std::string& dir);

// Two versions are kept, each under this computer's name: the base, the version last read or
// written ("base-<id>.json"), and the version last received, the last one read from the data
// file or merged in from another computer ("received-<id>.json"). When the other computer's
// version does not hold this computer's saves since then (both changed at once), the version
// received is what both had; the page chooses.
class MergeBase {
public:
    // `app_dir` is the data folder; `computer` tells this computer apart (normally the
    // machine's id); `kind` is "base" or "received".
    MergeBase(std::string app_dir, std::string_view computer, const char* kind = "base");

    // The machine's id (/etc/machine-id, else the host's name).
    static std::string this_computer();

    std::string path() const { return path_; }
    // The versions this computer wrote (the 64 newest, by content hash), kept beside the base
    // as "written-<id>.txt": a conflict copy holding one of them is this computer's own
    // earlier version, which its document already holds.
    void note_written(std::uint64_t hash) const;
    bool wrote(std::uint64_t hash) const;
    // Keeps `text` as the base; failures are ignored (without a base, a change outside goes to
    // the user's choice, as before).
    void keep(std::string_view text) const;
    // The base, or nothing when there is none.
    std::optional<std::string> read() const;

private:
    std::string path_;
};

// Removes the temporary files that writing a base cut short by a crash left in `app_dir`'s
// merge-base folder (".base-….json.XXXXXX", ".received-….json.XXXXXX"), and nothing else.
void remove_merge_base_temporaries(const std::string& app_dir);

// The version of the data file or of a conflict copy that the page is offered to merge, as
// read: to make sure that what is kept and adopted afterwards is what was merged.
struct OfferedVersion {
    std::string path;
    bool is_data_file = false;
    std::uint64_t hash = 0;
};

// The answer of read_sync_version: {"source":"data file"|"conflict copy","name":...,
// "base":<the base's JSON or null>,"received":<the version received, or null>,"other":<the
// version's JSON>,"own":true|false}. Every text is checked JSON.
// "own": the version is one this computer wrote.
std::string sync_version_answer(bool is_data_file, const std::string& name, const std::optional<std::string>& base,
                                const std::optional<std::string>& received, const std::string& other,
                                bool own = false);

}  // namespace brassnote
