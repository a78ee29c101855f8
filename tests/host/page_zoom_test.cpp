// The page's zoom steps and the file that keeps the level between runs.
#include <gtest/gtest.h>
#include <glib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "page_zoom.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using brassnote::PageZoom;

// Checks that a PageZoom moves through fixed steps between 0.5 and 3.0, and that its level passes
// from one object to the next through a key file. The tests that use a file make a Folder first, a
// new temporary directory that is removed with its content when the test ends. They then read the
// level back through a fresh PageZoom on the same path.
struct Folder {
    Folder() {
        gchar* made = g_dir_make_tmp("brassnote-zoom-XXXXXX", nullptr);
        path = made;
        g_free(made);
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

TEST(PageZoom, StepsFromHalfToThreeTimesAndStopsAtTheEnds) {
    PageZoom zoom("");
    EXPECT_DOUBLE_EQ(zoom.level(), 1.0);
    std::vector<double> in;
    for (int i = 0; i < 9; ++i) in.push_back(zoom.zoom_in());
    // Seven steps lead from 1.0 to 3.0; the last two of the nine calls stay there.
    EXPECT_EQ(in, (std::vector<double>{1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 3.0, 3.0}));
    EXPECT_DOUBLE_EQ(zoom.reset(), 1.0);
    std::vector<double> out;
    for (int i = 0; i < 7; ++i) out.push_back(zoom.zoom_out());
    EXPECT_EQ(out, (std::vector<double>{0.9, 0.8, 0.75, 0.67, 0.5, 0.5, 0.5}));
}

TEST(PageZoom, KeepsTheLevelForTheNextRun) {
    Folder folder;
    fs::path file = folder.path / "config" / "view.ini";  // its folder made when first kept
    {
        PageZoom zoom(file.string());
        zoom.zoom_in();
        zoom.zoom_in();
    }
    EXPECT_DOUBLE_EQ(PageZoom(file.string()).level(), 1.25);
}

TEST(PageZoom, ReadsOnlyASoundLevel) {
    Folder folder;
    fs::path file = folder.path / "view.ini";
    struct Case {
        const char* text;
        double level;
    } cases[] = {
        {"[view]\nzoom=1.5\n", 1.5},
        {"[view]\nzoom=9\n", 3.0},         // brought into the range
        {"[view]\nzoom=0.1\n", 0.5},
        {"[view]\nzoom=large\n", 1.0},     // not a number
        {"[view]\nzoom=nan\n", 1.0},
        {"not a key file", 1.0},
        {"[other]\nzoom=2\n", 1.0},
    };
    for (const Case& c : cases) {
        test_files::write(file, c.text);
        EXPECT_DOUBLE_EQ(PageZoom(file.string()).level(), c.level) << c.text;
    }
    EXPECT_DOUBLE_EQ(PageZoom((folder.path / "missing.ini").string()).level(), 1.0);
}

TEST(PageZoom, ALevelBetweenStepsGoesToTheNextStep) {
    Folder folder;
    fs::path file = folder.path / "view.ini";
    test_files::write(file, "[view]\nzoom=1.3\n");
    EXPECT_DOUBLE_EQ(PageZoom(file.string()).zoom_in(), 1.5);
    // Written again because the step in has kept its own result. A step out from a kept 1.5 would
    // also give 1.25, and would show nothing about a start at 1.3.
    test_files::write(file, "[view]\nzoom=1.3\n");
    EXPECT_DOUBLE_EQ(PageZoom(file.string()).zoom_out(), 1.25);
}

}  // namespace
