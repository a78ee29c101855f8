// Printing a page, and the print windows the page opens.
#include "printing.h"

#include <string>
#include <utility>

#include "owned.h"
#include "printout_file_name.h"
#include "view_window.h"

namespace brassnote {

namespace {

// How many prints of a print window are under way, and whether it asked to close meanwhile.
constexpr const char* printing_key = "brassnote-printing";
constexpr const char* close_pending_key = "brassnote-close-pending";

int prints_under_way(GtkWidget* window) {
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(window), printing_key));
}

void set_prints_under_way(GtkWidget* window, int count) {
    g_object_set_data(G_OBJECT(window), printing_key, GINT_TO_POINTER(count));
}

// A print window that closes itself right after print() waits for the file.
void close_when_idle(GtkWidget* window) {
    if (prints_under_way(window) > 0)
        g_object_set_data(G_OBJECT(window), close_pending_key, GINT_TO_POINTER(1));
    else
        gtk_widget_destroy(window);
}

// Everything prints on portrait US Letter: the page's print area, whose label sheets are laid
// out for 0.5 in margins at the top and bottom and 0.1875 in at the sides, and the print windows
// (the trajectory chart) alike. WebKitGTK places the page by the print operation's page setup
// (it does not read the page's @page rule), so the setup starts out as that page; the print
// dialog may still change it.
void use_print_area_page(WebKitPrintOperation* operation) {
    GObjectPtr<GtkPageSetup> setup(gtk_page_setup_new());
    Owned<GtkPaperSize, gtk_paper_size_free> letter(gtk_paper_size_new(GTK_PAPER_NAME_LETTER));
    gtk_page_setup_set_paper_size(setup.get(), letter.get());
    gtk_page_setup_set_orientation(setup.get(), GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_top_margin(setup.get(), 0.5, GTK_UNIT_INCH);
    gtk_page_setup_set_bottom_margin(setup.get(), 0.5, GTK_UNIT_INCH);
    gtk_page_setup_set_left_margin(setup.get(), 0.1875, GTK_UNIT_INCH);
    gtk_page_setup_set_right_margin(setup.get(), 0.1875, GTK_UNIT_INCH);
    webkit_print_operation_set_page_setup(operation, setup.get());
}

// Prints to a PDF file at `path` without a dialog.
void print_to_file(WebKitPrintOperation* operation, const std::string& path) {
    GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    GObjectPtr<GtkPrintSettings> settings(gtk_print_settings_new());
    gtk_print_settings_set_printer(settings.get(), "Print to File");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
    webkit_print_operation_set_print_settings(operation, settings.get());
}

void on_print_failed(WebKitPrintOperation*, GError* error, gpointer self) {
    static_cast<Printing*>(self)->events().write(std::string("print-failed\t") + error->message);
}

void on_print_finished(WebKitPrintOperation* operation, gpointer self) {
    auto* op = G_OBJECT(operation);
    static_cast<Printing*>(self)->events().write(std::string("print\t") +
                                                 static_cast<const char*>(g_object_get_data(op, "brassnote-path")));
    if (auto* window = static_cast<GtkWidget*>(g_object_get_data(op, "brassnote-window"))) {
        int printing = prints_under_way(window) - 1;
        set_prints_under_way(window, printing);
        if (printing <= 0 && g_object_get_data(G_OBJECT(window), close_pending_key)) gtk_widget_destroy(window);
    }
}

}  // namespace

Printing::Printing(const HostOptions& options, const EventLog& events, NavigationPolicy& navigation,
                   LastPrint& last_print, std::function<void(WebKitWebView*)> set_up_view)
    : options_(options),
      events_(events),
      navigation_(navigation),
      last_print_(last_print),
      set_up_view_(std::move(set_up_view)) {}

bool Printing::on_print(WebKitWebView* view, WebKitPrintOperation* operation) {
    GtkWindow* parent = window_of(view);
    use_print_area_page(operation);
    // The main window's page names its printout just before; a print window's title names it.
    std::string title = webkit_web_view_get_title(view) ? webkit_web_view_get_title(view) : "";
    if (parent == main_window_ && !next_name_.empty()) title = std::exchange(next_name_, std::string());
    GObjectPtr<GtkPrintSettings> offered = last_print_.settings_for(printout_file_name(title.c_str()));
    if (options_.print_folder.empty()) {
        webkit_print_operation_set_print_settings(operation, offered.get());
        // The dialog runs its own loop until the user has chosen.
        if (webkit_print_operation_run_dialog(operation, parent) == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT)
            last_print_.remember(webkit_print_operation_get_print_settings(operation));
        return true;
    }
    events_.write("print-offer\t" + LastPrint::output_path(offered.get()));
    const std::string path = options_.print_folder + "/print-" + std::to_string(++prints_) + ".pdf";
    print_to_file(operation, path);

    // The operation holds the print window, so that it can close it once the file is written.
    if (parent && parent != main_window_) {
        GtkWidget* window = GTK_WIDGET(parent);
        set_prints_under_way(window, prints_under_way(window) + 1);
        g_object_set_data_full(G_OBJECT(operation), "brassnote-window", g_object_ref(parent), g_object_unref);
    }
    g_object_set_data_full(G_OBJECT(operation), "brassnote-path", g_strdup(path.c_str()), g_free);
    g_signal_connect(operation, "failed", G_CALLBACK(on_print_failed), this);
    g_signal_connect(operation, "finished", G_CALLBACK(on_print_finished), this);
    webkit_print_operation_print(operation);
    return true;
}

GtkWidget* Printing::on_create(WebKitWebView* view, WebKitNavigationAction* action) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string address = uri ? uri : "";
    const AddressKind kind = address.empty() ? AddressKind::blank : classify_address(address);
    if (kind == AddressKind::external) navigation_.open_url(address);
    // Only print windows (blank documents the page writes itself) open inside the program.
    if (kind != AddressKind::blank) return nullptr;

    // The related view shares the opener's process, settings, content manager and automation.
    GtkWidget* child = webkit_web_view_new_with_related_view(view);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Brassnote");
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    if (main_window_) gtk_window_set_transient_for(GTK_WINDOW(window), main_window_);
    gtk_container_add(GTK_CONTAINER(window), child);
    set_up_view_(WEBKIT_WEB_VIEW(child));
    g_signal_connect(child, "ready-to-show", G_CALLBACK(+[](WebKitWebView* v, gpointer) {
        gtk_widget_show_all(gtk_widget_get_toplevel(GTK_WIDGET(v)));
    }), nullptr);
    g_signal_connect(child, "close", G_CALLBACK(+[](WebKitWebView* v, gpointer) {
        close_when_idle(gtk_widget_get_toplevel(GTK_WIDGET(v)));
    }), nullptr);
    return child;
}

void Printing::attach_to_view(WebKitWebView* view) {
    g_signal_connect(view, "print", G_CALLBACK(+[](WebKitWebView* v, WebKitPrintOperation* op,
                                                   gpointer self) -> gboolean {
        return static_cast<Printing*>(self)->on_print(v, op);
    }), this);
    g_signal_connect(view, "create", G_CALLBACK(+[](WebKitWebView* v, WebKitNavigationAction* a,
                                                    gpointer self) -> GtkWidget* {
        return static_cast<Printing*>(self)->on_create(v, a);
    }), this);
}

}  // namespace brassnote
