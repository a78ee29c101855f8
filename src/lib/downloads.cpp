// Page downloads into the user's download folder, never over an existing file.
#include "downloads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_io.h"
#include "navigation.h"
#include "owned.h"

namespace brassnote {

namespace {

// The file a download was given (set once its destination is decided).
const char* destination_of(WebKitDownload* download) {
    return static_cast<const char*>(g_object_get_data(G_OBJECT(download), "brassnote-path"));
}

// The name the page suggested (set when the destination is decided).
const char* suggested_name_of(WebKitDownload* download) {
    auto* name = static_cast<const char*>(g_object_get_data(G_OBJECT(download), "brassnote-name"));
    return name ? name : "";
}

void add_text(GVariantBuilder* builder, const char* key, const std::string& value) {
    GCharPtr valid(g_utf8_make_valid(value.c_str(), -1));
    g_variant_builder_add(builder, "{sv}", key, g_variant_new_string(valid.get()));
}

// Tells the app's page, when it started the download, where the file went (`error` empty)
// or why it failed. The values reach the script as arguments, never as script text.
void tell_page(WebKitDownload* download, const std::string& error) {
    WebKitWebView* view = webkit_download_get_web_view(download);
    const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    if (!uri || std::strncmp(uri, start_origin, std::strlen(start_origin)) != 0) return;
    const char* path = destination_of(download);
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    add_text(&builder, "name", suggested_name_of(download));
    if (error.empty() && path) {
        GCharPtr display(g_filename_display_name(path));
        add_text(&builder, "path", display.get());
        add_text(&builder, "shown", shown_path(path));
    } else {
        add_text(&builder, "error", error.empty() ? "the download was not saved" : error);
    }
    static const char body[] =
        "var detail = { name: name };"
        "if (typeof path === 'string') { detail.path = path; detail.shown = shown; } else { detail.error = error; }"
        "window.dispatchEvent(new CustomEvent('brassnote-download', { detail: detail }));";
    webkit_web_view_call_async_javascript_function(view, body, -1, g_variant_builder_end(&builder), nullptr,
                                                   nullptr, nullptr, nullptr, nullptr);
}

void on_finished(WebKitDownload* download, gpointer self) {
    if (g_object_get_data(G_OBJECT(download), "brassnote-failed")) return;
    if (const char* path = destination_of(download)) {
        static_cast<Downloads*>(self)->events().write(std::string("download\t") + path);
        tell_page(download, "");
    }
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
    g_object_set_data(G_OBJECT(download), "brassnote-failed", GINT_TO_POINTER(1));
    // An empty claimed file is all that is left of a failed download.
    if (const char* path = destination_of(download)) {
        struct stat st;
        if (lstat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) unlink(path);
    }
    const char* why = static_cast<const char*>(g_object_get_data(G_OBJECT(download), "brassnote-why"));
    tell_page(download, why ? why : error && error->message ? error->message : "");
}

}  // namespace

std::string safe_download_name(std::string_view suggested) {
    // Only the last component of whatever the page or server suggests.
    auto cut = suggested.find_last_of("/\\");
    if (cut != std::string_view::npos) suggested.remove_prefix(cut + 1);
    std::string name;
    for (unsigned char c : suggested)
        if (c >= 0x20 && c != 0x7f) name += static_cast<char>(c);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    if (name.empty() || name == "." || name == "..") return "download";
    // A name no folder accepts (over 255 bytes) keeps its extension and loses the middle.
    if (name.size() > 200) {
        auto dot = name.rfind('.');
        std::string ext = dot != std::string::npos && name.size() - dot <= 20 ? name.substr(dot) : "";
        name = name.substr(0, 200 - ext.size()) + ext;
        if (!g_utf8_validate(name.c_str(), -1, nullptr)) name = GCharPtr(g_utf8_make_valid(name.c_str(), -1)).get();
    }
    return name;
}

std::string numbered_name(const std::string& name, int n) {
    if (n == 0) return name;
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + " (" + std::to_string(n) + ")";
    return name.substr(0, dot) + " (" + std::to_string(n) + ")" + name.substr(dot);
}

std::string downloads_folder() {
    std::string folder;
    if (const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD))
        folder = special;
    else if (const char* home = g_get_home_dir(); home && *home)
        folder = std::string(home) + "/Downloads";
    if (!folder.empty() && g_mkdir_with_parents(folder.c_str(), 0755) == 0) return folder;
    return GCharPtr(g_get_current_dir()).get();
}

std::string shown_path(const std::string& path) {
    const char* home = g_get_home_dir();
    std::string shown = path;
    if (home && *home && std::strcmp(home, "/") != 0) {
        std::string prefix = home;
        if (prefix.back() != '/') prefix += '/';
        if (path.compare(0, prefix.size(), prefix) == 0) shown = "~/" + path.substr(prefix.size());
    }
    return GCharPtr(g_filename_display_name(shown.c_str())).get();
}

bool Downloads::on_decide_destination(WebKitDownload* download, const char* suggested_name) {
    g_object_set_data_full(G_OBJECT(download), "brassnote-name", g_strdup(suggested_name ? suggested_name : ""), g_free);
    const std::string folder = downloads_folder();
    const std::string name = safe_download_name(suggested_name ? suggested_name : "");
    // Claim the name with O_EXCL so that two downloads of one name never share a file.
    std::string path;
    int err = EEXIST;
    for (int n = 0; n < 10000 && err == EEXIST; ++n) {
        std::string candidate = folder + "/" + numbered_name(name, n);
        Fd claimed(open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (claimed.ok()) path = candidate;
        err = claimed.ok() ? 0 : errno;
    }
    if (path.empty()) {
        events_.write("download-failed\t" + name);
        // Why, for the page: the cancel below reports only that it was cancelled.
        const std::string why = shown_path(folder) + ": " + os_error(err);
        g_object_set_data_full(G_OBJECT(download), "brassnote-why", g_strdup(why.c_str()), g_free);
        webkit_download_cancel(download);
        return true;
    }
    g_object_set_data_full(G_OBJECT(download), "brassnote-path", g_strdup(path.c_str()), g_free);
    GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    webkit_download_set_allow_overwrite(download, TRUE);  // the file claimed above is ours
    webkit_download_set_destination(download, uri.get());
    return true;
}

void Downloads::attach_to_context(WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download,
                                                                 gpointer self) {
        g_signal_connect(download, "decide-destination", G_CALLBACK(+[](WebKitDownload* d, const char* name,
                                                                        gpointer s) -> gboolean {
            return static_cast<Downloads*>(s)->on_decide_destination(d, name);
        }), self);
        g_signal_connect(download, "finished", G_CALLBACK(on_finished), self);
        g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
    }), this);
}

}  // namespace brassnote
