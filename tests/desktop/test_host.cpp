// The test host: Brassnote as the desktop tests and benchmarks drive it. Same library as
// the program, plus what a test needs:
//
//   --automation             WebDriver may drive the window (WebKitWebDriver passes this)
//   --save-answer=PATH       answers the next save dialog with PATH ("" cancels); repeatable
//   --open-answer=PATH       answers the next open dialog (a page file input) with PATH
//                            ("" cancels); repeatable
//   --dialog-answer=ANSWER   answers the next confirm/prompt/alert: yes, no, ok, cancel,
//                            text:<typed>; repeatable
//   --event-log=FILE         dialogs shown, addresses opened, pages printed, downloads
//   --print-folder=DIR       printing writes DIR/print-N.pdf instead of showing the dialog
//   --probe-script=FILE      a script added to the page; what it posts to
//                            webkit.messageHandlers.brassnoteProbe is written, timestamped,
//                            to --probe-file, as are the host commands and their durations.
//                            The messages "mem-reset", "mem-peak", "files" (the names in the
//                            data folder and its backup folder) and "quit" are also acted on.
//   --probe-file=FILE
//
// Addresses for the system browser are always logged instead of opened.
#include <gio/gio.h>

#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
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
                for (const char* sub : {"", "/backups"}) {
                    if (GDir* d = g_dir_open((dir + sub).c_str(), 0, nullptr)) {
                        while (const gchar* name = g_dir_read_name(d))
                            line += std::string(" ") + (*sub ? "backups/" : "") + name;
                        g_dir_close(d);
                    }
                }
                write(line);
            } else if (message == "quit") {
                write("quit");
                g_application_quit(g_application_get_default());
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
