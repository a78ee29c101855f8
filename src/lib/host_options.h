// The options the window, the bridge and the native services are made with. They live apart
// from the start-up (app.h) so that the services need not know the program that makes them.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace brassnote {

// What the production program fixes and the test host may change. The production
// program always runs with the defaults: it has no options of its own.
struct HostOptions {
    // WebDriver may drive the main web view (WebKitWebDriver starts the program for that).
    bool automation = false;

    // Save dialogs are answered from `save_dialog_answers` in order instead of asking the
    // user; an empty entry, or none left, answers as a cancel.
    bool scripted_save_dialogs = false;
    std::vector<std::string> save_dialog_answers;

    // The same for open dialogs (the page's file inputs), from `open_dialog_answers`.
    bool scripted_open_dialogs = false;
    std::vector<std::string> open_dialog_answers;

    // Each native message dialog (confirm, prompt, alert) is answered, once it is on
    // screen, by the next entry: "yes", "no", "ok", "cancel" or "text:<typed text>".
    std::vector<std::string> dialog_answers;

    // The question before the window closes with changes not saved is answered, once it is on
    // screen, by the next entry: "save-copy", "cancel" or "quit".
    std::vector<std::string> close_answers;

    // A file that gets one line per native dialog shown, address opened and page printed.
    std::string event_log;

    // Addresses for the system browser are written to the event log instead of launched.
    bool log_instead_of_opening_urls = false;

    // Printing writes PDF files into this folder instead of showing the print dialog.
    std::string print_folder;

    // A script added to the page at document start, and where the messages it posts to
    // window.webkit.messageHandlers.brassnoteProbe go (both only when `on_probe` is set).
    std::string probe_script;
    std::function<void(const std::string& message)> on_probe;

    // Called after every host command with its name and how long it ran, in milliseconds.
    std::function<void(const std::string& command, double milliseconds)> on_command;
};

}  // namespace brassnote
