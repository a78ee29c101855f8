// The test host: Brassnote as the desktop tests and benchmarks drive it. Same library as
// the program, plus what a test needs:
//
//   --automation             WebDriver may drive the window (WebKitWebDriver passes this)
//   --save-answer=PATH       answers the next save dialog with PATH ("" cancels); repeatable
//   --open-answer=PATH       answers the next open dialog (a page file input) with PATH
//                            ("" cancels); repeatable
//   --dialog-answer=ANSWER   answers the next confirm/prompt/alert: yes, no, ok, cancel,
//                            text:<typed>; repeatable
//   --close-answer=ANSWER    answers the next question before closing with changes not saved:
//                            save-copy, cancel, quit; repeatable
//   --event-log=FILE         dialogs shown, addresses opened, pages printed, downloads
//   --print-folder=DIR       printing writes DIR/print-N.pdf instead of showing the dialog
//   --probe-script=FILE      a script added to the page; what it posts to
//                            webkit.messageHandlers.brassnoteProbe is written, timestamped,
//                            to --probe-file, as are the host commands and their durations.
//                            The messages "mem-reset", "mem-peak", "files" (the names in the
//                            data folder, its backup folder and its merge bases) and "quit"
//                            are also acted on,
//                            and "close-window" (the main window gets the window manager's
//                            close: a delete event) and "file-size-limit=BYTES" or
//                            "file-size-limit=none" (files this process writes from then on
//                            stop at BYTES, as a nearly full disk stops them, with the system's
//                            "File too large").
//   --probe-file=FILE
//
// Addresses for the system browser are always logged instead of opened.
#include <gtk/gtk.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app.h"

namespace {

bool take(const std::string& arg, const char* name, std::string& value) {
    std::string prefix = std::string(name) + "=";
    if (arg.rfind(prefix, 0) != 0) return false;
    value = arg.substr(prefix.size());
    return true;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A line of /proc/self/status, in kB.
long status_kb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size() + 1));
    return -1;
}

// The window manager's close of the main window: a delete event, as its close button sends.
void close_main_window() {
    auto* app = GTK_APPLICATION(g_application_get_default());
    for (GList* w = app ? gtk_application_get_windows(app) : nullptr; w; w = w->next) {
        if (GTK_IS_APPLICATION_WINDOW(w->data)) {
            gtk_window_close(GTK_WINDOW(w->data));
            return;
        }
    }
}

// Writes past `limit` bytes fail with EFBIG from now on (no limit for "none"). The engine's
// processes were started before and keep writing as they like.
bool limit_file_size(const std::string& limit) {
    struct rlimit size;
    if (getrlimit(RLIMIT_FSIZE, &size) != 0) return false;
    size.rlim_cur = size.rlim_max;
    if (limit != "none") {
        char* end = nullptr;
        unsigned long long bytes = std::strtoull(limit.c_str(), &end, 10);
        if (limit.empty() || *end) return false;
        size.rlim_cur = std::min<rlim_t>(bytes, size.rlim_max);
    }
    return setrlimit(RLIMIT_FSIZE, &size) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A write past the file size limit fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    brassnote::HostOptions options;
    options.log_instead_of_opening_urls = true;
    std::string probe_file, value;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--automation") {
            options.automation = true;
        } else if (take(arg, "--save-answer", value)) {
            options.scripted_save_dialogs = true;
            options.save_dialog_answers.push_back(value);
        } else if (take(arg, "--open-answer", value)) {
            options.scripted_open_dialogs = true;
            options.open_dialog_answers.push_back(value);
        } else if (arg == "--cancel-save-dialogs") {
            options.scripted_save_dialogs = true;
        } else if (take(arg, "--dialog-answer", value)) {
            options.dialog_answers.push_back(value);
        } else if (take(arg, "--close-answer", value)) {
            options.close_answers.push_back(value);
        } else if (take(arg, "--event-log", value)) {
            options.event_log = value;
        } else if (take(arg, "--print-folder", value)) {
            options.print_folder = value;
        } else if (take(arg, "--probe-script", value)) {
            options.probe_script = read_file(value);
        } else if (take(arg, "--probe-file", value)) {
            probe_file = value;
        } else {
            std::cerr << "brassnote-test-host: unknown argument " << arg << "\n";
            return 2;
        }
    }

    if (!probe_file.empty()) {
        auto write = [probe_file](const std::string& line) {
            std::ofstream out(probe_file, std::ios::app);
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "%.3f", g_get_real_time() / 1000.0);
            out << stamp << ' ' << line << '\n';
        };
        options.on_probe = [write](const std::string& message) {
            if (message == "mem-reset") {
                // Re-arm the high-water mark so that the next reading covers only what follows.
                std::ofstream("/proc/self/clear_refs") << "5";
                write("mem-reset rss_kb=" + std::to_string(status_kb("VmRSS:")) +
                      " hwm_kb=" + std::to_string(status_kb("VmHWM:")));
            } else if (message == "mem-peak") {
                write("mem-peak rss_kb=" + std::to_string(status_kb("VmRSS:")) +
                      " hwm_kb=" + std::to_string(status_kb("VmHWM:")));
            } else if (message == "files") {
                // Read here, in the order of the page's requests: before any later save starts.
                std::string line = "files";
                std::string dir = std::string(g_get_user_data_dir()) + "/com.brassnote.Brassnote";
                for (const char* sub : {"", "/backups", "/merge-base"}) {
                    if (GDir* d = g_dir_open((dir + sub).c_str(), 0, nullptr)) {
                        while (const gchar* name = g_dir_read_name(d))
                            line += std::string(" ") + (*sub ? sub + 1 + std::string("/") : "") + name;
                        g_dir_close(d);
                    }
                }
                write(line);
            } else if (message == "quit") {
                write("quit");
                g_application_quit(g_application_get_default());
            } else if (message == "close-window") {
                write("close-window");
                close_main_window();
            } else if (message.rfind("file-size-limit=", 0) == 0) {
                write(message + (limit_file_size(message.substr(16)) ? "" : " failed"));
            } else {
                write(message);
            }
        };
        options.on_command = [write](const std::string& command, double ms) {
            char took[32];
            std::snprintf(took, sizeof took, "%.3f", ms);
            write("command " + command + " " + took);
        };
    }
    return brassnote::run(options);
}
