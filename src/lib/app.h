// Start-up: the application, its one window and the web view showing the embedded page.
#pragma once
#include "host_options.h"

namespace brassnote {

// Runs the program: returns the process exit status.
int run();
int run(const HostOptions& options);

}  // namespace brassnote
