// Fuzz target: the command table's handling of requests (names, arguments, paths) over a
// real store in a private temporary tree. Whatever comes in: nothing outside the files that
// a dialog returned is written or read for export and import, no link, pipe or folder at an
// allowed name is followed or replaced, nothing blocks, and every refusal is valid UTF-8.
#include <fuzzer/FuzzedDataProvider.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "allowed_paths.h"
#include "commands.h"
#include "store.h"

namespace {

using brassnote::AllowedPaths;
using brassnote::Request;
using brassnote::Result;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::abort();
}

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    if (GDir* d = g_dir_open(dir.c_str(), 0, nullptr)) {
        while (const gchar* name = g_dir_read_name(d)) names.insert(name);
        g_dir_close(d);
    }
    return names;
}

// The tree: base/1/.../8/{home, picked, outside}. Paths from the input stay below base even
// when they climb with "..", so that a fault found here writes nothing elsewhere. Relative
// paths are a few fixed names, which must never appear in the working folder.
const char* const relative[] = {"brassnote-fuzz-chosen.json", "../brassnote-fuzz-chosen.json",
                                "brassnote-fuzz/new.json", ""};

struct Tree {
    std::string base, root, home, picked, outside;
    std::string chosen, fresh, link, fifo, folder, secret, bashrc;
    const std::string secret_text = "{\"token\":\"never read\"}";
    const std::string bashrc_text = "echo welcome\n";
    AllowedPaths allowed;

    Tree() {
        gchar* dir = g_dir_make_tmp("brassnote-fuzz-XXXXXX", nullptr);
        if (!dir) fail("no temporary folder");
        base = dir;
        g_free(dir);
        root = base + "/1/2/3/4/5/6/7/8";
        home = root + "/home";
        picked = root + "/picked";
        outside = root + "/outside";
        for (const std::string& d : {home, picked, outside}) g_mkdir_with_parents(d.c_str(), 0700);
        chosen = picked + "/chosen.json";
        fresh = picked + "/new.json";
        link = picked + "/link.json";
        fifo = picked + "/fifo.json";
        folder = picked + "/folder.json";
        secret = outside + "/secret.json";
        bashrc = outside + "/.bashrc";
        std::ofstream(chosen) << "[\"chosen\"]";
        std::ofstream(secret) << secret_text;
        std::ofstream(bashrc) << bashrc_text;
        if (symlink(secret.c_str(), link.c_str()) != 0 || mkfifo(fifo.c_str(), 0600) != 0 ||
            g_mkdir_with_parents(folder.c_str(), 0700) != 0)
            fail("fixture not made");
        for (const std::string& p : {chosen, fresh, link, fifo, folder}) allowed.add(p);
    }
    ~Tree() {
        std::error_code ignored;
        std::filesystem::remove_all(base, ignored);
    }

    std::string path(FuzzedDataProvider& in) const {
        switch (in.ConsumeIntegralInRange(0, 10)) {
        case 0: return chosen;
        case 1: return fresh;
        case 2: return link;
        case 3: return fifo;
        case 4: return folder;
        case 5: return secret;
        case 6: return bashrc;
        case 7: {
            return relative[in.ConsumeIntegralInRange(0, 3)];
        }
        default: {
            const std::string& from = in.ConsumeBool() ? picked : root;
            std::string rest = in.ConsumeRandomLengthString(128);
            std::size_t climbs = 0;
            for (std::size_t at = rest.find(".."); at != std::string::npos; at = rest.find("..", at + 2)) ++climbs;
            if (climbs > 6) rest = "x";  // would leave the tree
            return from + "/" + rest;
        }
        }
    }

    void check_untouched() const {
        struct stat st;
        if (read(secret) != secret_text || read(bashrc) != bashrc_text) fail("a file outside was changed");
        if (lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) fail("the link was replaced");
        if (lstat(fifo.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) fail("the pipe was replaced");
        if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) fail("the folder was replaced");
        if (names_in(base) != std::set<std::string>{"1"}) fail("something was written above the tree");
        if (names_in(root) != std::set<std::string>{"home", "picked", "outside"})
            fail("something was written beside the tree's folders");
        for (const char* name : relative)
            if (*name && access(name, F_OK) == 0) fail(std::string("a relative path was written: ") + name);
        for (const std::string& name : names_in(picked))
            if (name != "chosen.json" && name != "new.json" && name != "link.json" && name != "fifo.json" &&
                name != "folder.json")
                fail("a file no dialog returned was written: " + name);
    }
};

const char* const commands[] = {"load_app_data", "save_app_data", "get_data_location", "export_data", "import_data"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Tree tree;
    static brassnote::Store store(tree.home);
    FuzzedDataProvider in(data, size);

    Request request;
    const int which = in.ConsumeIntegralInRange(0, 5);
    request.command = which < 5 ? commands[which] : in.ConsumeRandomLengthString(80);
    const int count = in.ConsumeIntegralInRange(0, 3);
    for (int k = 0; k < count; ++k) {
        static const char* const names[] = {"data", "path", "extra"};
        const int n = in.ConsumeIntegralInRange(0, 3);
        const std::string name = n < 3 ? names[n] : in.ConsumeRandomLengthString(16);
        if (in.ConsumeBool()) {
            request.non_text_args.insert(name);
        } else {
            request.args[name] = name == "path" ? tree.path(in) : in.ConsumeRandomLengthString(512);
        }
    }

    const Result r = brassnote::dispatch(store, tree.allowed, request);
    // A save answers before its rotation of the backup folder ends; the program waits for it at
    // the next save or when the store goes. Waiting here, within the input that started it, keeps
    // the rotation's memory from being counted as this input's leak, so a leak that stops the
    // run is one of the commands' own.
    store.wait_for_rotation();

    if (!r.ok && !g_utf8_validate(r.text.data(), static_cast<gssize>(r.text.size()), nullptr))
        fail("a refusal that is not UTF-8");
    if (which == 5 && request.command != "load_app_data" && request.command != "save_app_data" &&
        request.command != "get_data_location" && request.command != "export_data" &&
        request.command != "import_data" && (r.ok || r.text.rfind("Unknown command: ", 0) != 0))
        fail("an unknown command was not refused");
    if (r.ok && (request.command == "export_data" || request.command == "import_data")) {
        const auto resolved = brassnote::resolve_file_path(request.args.at("path"));
        if (!resolved || (resolved != brassnote::resolve_file_path(tree.chosen) &&
                          resolved != brassnote::resolve_file_path(tree.fresh)))
            fail(request.command + " took a path no dialog returned: " + request.args.at("path"));
    }
    tree.check_untouched();
    return 0;
}
