// The steps of a save (and of an import) at which tests stop the process, to see that a
// crash at any moment leaves only whole files behind.
#pragma once
#include <functional>

namespace brassnote {

enum class SaveStep {
    copy_written,   // a backup copy that could not be linked is written, not yet under its name
    copy_taken,     // the backup copy is under its final name
    temp_written,   // the new document is in the temporary file, not yet synced
    before_rename,  // the temporary file is synced, the data file not yet replaced
};

// Called as a save reaches each step (tests only); it may run on a second thread.
using StepHook = std::function<void(SaveStep)>;

inline void reach(const StepHook& hook, SaveStep step) {
    if (hook) hook(step);
}

}  // namespace brassnote
