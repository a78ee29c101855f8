// A save cut short at any step, as by a crash or a power cut, leaves the data file and every
// backup copy whole; the next start removes the temporary files it left, and nothing else.
#include <gtest/gtest.h>
#include <glib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "json_check.h"
#include "store.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using brassnote::SaveStep;
using brassnote::Store;

using test_files::read;
using test_files::write;

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A document large enough that a cut-short copy of it would not parse.
std::string document(char fill) { return "{\"notes\":\"" + std::string(256 * 1024, fill) + "\"}"; }

class SaveCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);  // backup names in a known local time
        tzset();
        gchar* dir = g_dir_make_tmp("brassnote-crash-XXXXXX", nullptr);
        ASSERT_NE(dir, nullptr);
        home_ = dir;
        g_free(dir);
        app_ = home_ / "com.brassnote.Brassnote";
        backups_ = app_ / "backups";
        data_ = app_ / "brassnote_data.json";
    }
    void TearDown() override { fs::remove_all(home_); }

    Store store(std::time_t now) {
        return Store(home_.string(), [now] { return now; });
    }

    // Saves `text` in a child process that ends at once (no clean-up of any kind) when the
    // save reaches `step`. True when it did end there.
    bool save_cut_short_at(SaveStep step, const std::string& text, std::time_t now) {
        pid_t child = fork();
        if (child == 0) {
            Store s = store(now);
            s.set_step_hook([step](SaveStep reached) {
                if (reached == step) _exit(0);
            });
            s.save_app_data(text);
            _exit(3);  // the step was never reached
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    fs::path home_, app_, backups_, data_;
};

TEST_F(SaveCrashTest, ACrashAtAnyStepLeavesOnlyWholeFiles) {
    const std::string old_doc = document('o'), new_doc = document('n');
    struct Case {
        const char* name;
        SaveStep step;
        bool data_file_has_another_link;  // no hard link for the copy: it is written instead
    };
    const Case cases[] = {
        {"linked copy taken", SaveStep::copy_taken, false},
        {"temporary file written", SaveStep::temp_written, false},
        {"before the rename", SaveStep::before_rename, false},
        {"written copy not yet renamed", SaveStep::copy_written, true},
        {"written copy taken", SaveStep::copy_taken, true},
        {"temporary file written, copy written", SaveStep::temp_written, true},
        {"before the rename, copy written", SaveStep::before_rename, true},
    };
    const std::time_t t0 = 1741936502;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(app_);
        ASSERT_TRUE(store(t0).save_app_data(old_doc).ok);
        // Ten full copies already there, so that the rotation has one to delete too.
        fs::create_directories(backups_);
        for (int k = 0; k < 10; ++k) write(backups_ / ("backup_2019010" + std::to_string(k) + "_000000.json"), old_doc);
        fs::path other_link = home_ / "other-link.json";
        fs::remove(other_link);
        if (c.data_file_has_another_link) fs::create_hard_link(data_, other_link);

        ASSERT_TRUE(save_cut_short_at(c.step, new_doc, t0 + 20));

        EXPECT_EQ(read(data_), old_doc);  // the rename never happened
        for (const std::string& name : names_in(backups_)) {
            if (name.ends_with(".json")) EXPECT_EQ(read(backups_ / name), old_doc) << name;
        }
        if (c.step == SaveStep::copy_taken || c.step == SaveStep::before_rename)
            EXPECT_TRUE(fs::exists(backups_ / "backup_20250314_071522.json"));

        // The next start: nothing but the data file and the backup folder, no hidden files
        // among the copies; and saving works as before.
        store(t0 + 30).remove_stale_temporaries();
        EXPECT_EQ(names_in(app_), (std::vector<std::string>{"backups", "brassnote_data.json", "merge-base"}));
        for (const std::string& name : names_in(backups_)) EXPECT_FALSE(name.starts_with(".")) << name;
        EXPECT_TRUE(store(t0 + 30).save_app_data(new_doc).ok);
        EXPECT_EQ(read(data_), new_doc);
        EXPECT_EQ(read(backups_ / "backup_20250314_071532.json"), old_doc);
        if (c.data_file_has_another_link) EXPECT_EQ(read(other_link), old_doc);
    }
}

TEST_F(SaveCrashTest, ATemporaryFileIsLeftOnlyByACrash) {
    const std::time_t t0 = 1741936502;
    ASSERT_TRUE(store(t0).save_app_data("[1]").ok);
    ASSERT_TRUE(save_cut_short_at(SaveStep::temp_written, "[2]", t0 + 1));
    std::vector<std::string> hidden;
    for (const std::string& name : names_in(app_))
        if (name.starts_with(".")) hidden.push_back(name);
    ASSERT_EQ(hidden.size(), 1u);  // what start-up is there to remove
    EXPECT_TRUE(hidden[0].starts_with(".brassnote_data.json."));
    EXPECT_EQ(read(app_ / hidden[0]), "[2]");
    EXPECT_EQ(read(data_), "[1]");
}

TEST_F(SaveCrashTest, StartUpRemovesTheStoresOwnTemporaryNamesAndNothingElse) {
    fs::create_directories(backups_);
    write(home_ / "outside.json", "outside");
    const std::vector<std::string> removed_from_app = {".brassnote_data.json.Ab3xY9", ".brassnote_data.json.000000"};
    const std::vector<std::string> removed_from_backups = {".backup_20250314_071502.json.Qw12Er",
                                                           ".pre_import_20250314_071502.json.qW12eR"};
    const std::vector<std::string> kept_in_app = {
        "brassnote_data.json",          ".brassnote_data.json.Ab3xY",   // five letters
        ".brassnote_data.json.Ab3x-9",  "brassnote_data.json.Ab3xY9",   // not hidden
        ".brassnote_data.json.Ab3xY9a", ".other_data.json.Ab3xY9", "notes.txt",
    };
    const std::vector<std::string> kept_in_backups = {
        "backup_20250314_071502.json",          ".backup_2025031x_071502.json.Qw12Er",
        ".backup_20250314_071502.JSON.Qw12Er",  ".old.json.Qw12Er",
        ".pre_import_20250314_07150.json.Qw12Er", "notes.txt",
    };
    for (const auto& n : removed_from_app) write(app_ / n, "temp");
    for (const auto& n : kept_in_app) write(app_ / n, "mine");
    for (const auto& n : removed_from_backups) write(backups_ / n, "temp");
    for (const auto& n : kept_in_backups) write(backups_ / n, "mine");
    // Named like ours but not a regular file: a folder, and a link to a file elsewhere.
    fs::create_directories(app_ / ".brassnote_data.json.Dir123");
    fs::create_symlink(home_ / "outside.json", app_ / ".brassnote_data.json.Lnk123");
    // Outside the store's folders.
    write(home_ / ".brassnote_data.json.Ab3xY9", "elsewhere");

    store(0).remove_stale_temporaries();

    std::vector<std::string> expect_app = kept_in_app;
    expect_app.insert(expect_app.end(), {"backups", ".brassnote_data.json.Dir123", ".brassnote_data.json.Lnk123"});
    std::sort(expect_app.begin(), expect_app.end());
    EXPECT_EQ(names_in(app_), expect_app);
    std::vector<std::string> expect_backups = kept_in_backups;
    std::sort(expect_backups.begin(), expect_backups.end());
    EXPECT_EQ(names_in(backups_), expect_backups);
    EXPECT_EQ(read(home_ / "outside.json"), "outside");
    EXPECT_EQ(read(home_ / ".brassnote_data.json.Ab3xY9"), "elsewhere");
}

// The copy is a link to the replaced file: later saves never write through it.
TEST_F(SaveCrashTest, CopiesStayAsTheyWereAcrossLaterSaves) {
    const std::time_t t0 = 1741936502;
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(store(t0 + k).save_app_data("[" + std::to_string(k) + "]").ok);
    ASSERT_TRUE(store(t0 + 3).save_app_data("[\"same second\"]").ok);
    EXPECT_EQ(names_in(backups_), (std::vector<std::string>{"backup_20250314_071503.json",
                                                            "backup_20250314_071504.json",
                                                            "backup_20250314_071505.json"}));
    EXPECT_EQ(read(backups_ / "backup_20250314_071503.json"), "[0]");
    EXPECT_EQ(read(backups_ / "backup_20250314_071504.json"), "[1]");
    EXPECT_EQ(read(backups_ / "backup_20250314_071505.json"), "[3]");
    struct stat st;
    ASSERT_EQ(::stat(data_.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
}

}  // namespace
