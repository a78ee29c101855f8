// The lock that makes one running program the only writer of its data folder.
#pragma once
#include <memory>
#include <string>

#include "file_io.h"
#include "result.h"

namespace brassnote {

class DataFolderLock {
public:
    // Takes an exclusive lock on the file at `path` (created when missing) for as long as this
    // object lives; the system drops it however the process ends. The holder writes its
    // process id into the file. While another holds it, fails with "Brassnote is already open
    // with this data (process N)". Where the file system cannot lock, succeeds with the
    // reason as its text.
    Result take(const std::string& path);

private:
    std::unique_ptr<Fd> fd_;
};

}  // namespace brassnote
