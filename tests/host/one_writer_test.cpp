// The store as the one writer of its data file: one store per data folder at a time, and a
// data file that another program changed is never replaced without the user's choice.
#include <gtest/gtest.h>
#include <glib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "store.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using brassnote::Result;
using brassnote::Store;

constexpr std::time_t t0 = 1741936502;  // "20250314_071502" in UTC

using test_files::read;
using test_files::write;

class OneWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        gchar* dir = g_dir_make_tmp("brassnote-writer-XXXXXX", nullptr);
        ASSERT_NE(dir, nullptr);
        home_ = dir;
        g_free(dir);
        app_ = home_ / "com.brassnote.Brassnote";
        backups_ = app_ / "backups";
        data_ = app_ / "brassnote_data.json";
    }
    void TearDown() override { fs::remove_all(home_); }

    std::vector<std::string> backup_names() {
        std::vector<std::string> names;
        if (fs::exists(backups_))
            for (const auto& e : fs::directory_iterator(backups_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path home_, app_, backups_, data_;
    std::time_t now_ = t0;
};

TEST_F(OneWriterTest, ASecondStoreOnTheSameFolderIsRefusedWhileTheFirstLives) {
    auto first = std::make_unique<Store>(home_.string());
    ASSERT_EQ(first->lock_data_folder().text, "");

    Store second(home_.string());
    Result refused = second.lock_data_folder();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.text, "Brassnote is already open with this data (process " + std::to_string(getpid()) + ")");

    // Another data folder is another lock.
    Store elsewhere((home_ / "other").string());
    EXPECT_TRUE(elsewhere.lock_data_folder().ok);

    first.reset();
    EXPECT_TRUE(second.lock_data_folder().ok);
    // The lock file is no backup copy: the rotation never sees it.
    EXPECT_TRUE(fs::exists(app_ / "brassnote.lock"));
    EXPECT_FALSE(fs::exists(backups_ / "brassnote.lock"));
}

TEST_F(OneWriterTest, TheLockGoesWithAProcessThatIsKilled) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        Store store(home_.string());
        char ok = store.lock_data_folder().ok ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1) _exit(1);
        for (;;) pause();  // holds the lock until killed
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    Store store(home_.string());
    Result refused = store.lock_data_folder();
    EXPECT_EQ(refused.text, "Brassnote is already open with this data (process " + std::to_string(child) + ")");

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(store.lock_data_folder().ok);
    close(ready[0]);
    close(ready[1]);
}

// What another program does to the data file while the store has it loaded.
struct OutsideChange {
    const char* name;
    std::function<void(const fs::path& data)> change;
};

const OutsideChange outside_changes[] = {
    {"replaced by a rename, as sync tools do",
     [](const fs::path& data) {
         write(data.string() + ".part", "[\"theirs\"]");
         fs::rename(data.string() + ".part", data);
     }},
    {"rewritten in place, same size, its time set back",
     [](const fs::path& data) {
         struct stat st;
         ASSERT_EQ(stat(data.c_str(), &st), 0);
         write(data, "[\"yours\"]");
         const struct timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, data.c_str(), times, 0), 0);
         ASSERT_EQ(fs::file_size(data), std::string("[\"mine1\"]").size());
     }},
    {"grown in place", [](const fs::path& data) { std::ofstream(data, std::ios::app) << " "; }},
    {"removed", [](const fs::path& data) { fs::remove(data); }},
};

TEST_F(OneWriterTest, AFileChangedSinceTheLastReadOrWriteIsNeverReplaced) {
    for (bool after_save : {false, true}) {
        for (const OutsideChange& c : outside_changes) {
            SCOPED_TRACE(std::string(c.name) + (after_save ? ", after a save" : ", after loading"));
            fs::remove_all(app_);
            fs::create_directories(app_);
            write(data_, after_save ? "[\"mine0\"]" : "[\"mine1\"]");
            Store store(home_.string(), [this] { return now_; });
            ASSERT_TRUE(store.load_app_data().ok);
            if (after_save) ASSERT_TRUE(store.save_app_data("[\"mine1\"]").ok);
            const auto backups_before = backup_names();
            EXPECT_FALSE(store.changed_outside());

            c.change(data_);
            const std::string theirs = fs::exists(data_) ? read(data_) : "";
            EXPECT_TRUE(store.changed_outside());
            Result refused = store.save_app_data("[\"mine2\"]");
            EXPECT_FALSE(refused.ok);
            EXPECT_EQ(refused.text, "The data file was changed outside Brassnote.");
            EXPECT_EQ(fs::exists(data_) ? read(data_) : "", theirs);
            EXPECT_EQ(backup_names(), backups_before);
        }
    }
}

TEST_F(OneWriterTest, OnlyAChangeOfContentCounts) {
    fs::create_directories(app_);
    write(data_, "[\"mine\"]");
    Store store(home_.string(), [this] { return now_; });
    ASSERT_TRUE(store.load_app_data().ok);

    // The same bytes written again, in place and by a rename, and the time moved.
    write(data_, "[\"mine\"]");
    fs::last_write_time(data_, fs::file_time_type::clock::now() + std::chrono::hours(1));
    write(data_.string() + ".part", "[\"mine\"]");
    fs::rename(data_.string() + ".part", data_);
    EXPECT_FALSE(store.changed_outside());
    EXPECT_TRUE(store.save_app_data("[\"next\"]").ok);

    // A store that has not read the file yet has nothing to compare with; once it knows
    // there is none, a file that appears is a change.
    fs::remove(data_);
    Store fresh(home_.string());
    EXPECT_FALSE(fresh.changed_outside());
    ASSERT_EQ(fresh.load_app_data().text, brassnote::empty_document);
    write(data_, "[\"theirs\"]");
    EXPECT_TRUE(fresh.changed_outside());
    EXPECT_FALSE(fresh.save_app_data("[1]").ok);
}

TEST_F(OneWriterTest, EachChoiceKeepsTheOtherVersion) {
    fs::create_directories(app_);
    write(data_, "[\"mine\"]");
    Store store(home_.string(), [this] { return now_; });
    ASSERT_TRUE(store.load_app_data().ok);
    write(data_.string() + ".part", "[\"theirs\"]");
    fs::rename(data_.string() + ".part", data_);

    // Keep mine: the outside version is kept under a name of its own first, then saving works.
    now_ = t0 + 1;
    Result kept = store.keep_outside_copy();
    ASSERT_TRUE(kept.ok) << kept.text;
    EXPECT_EQ(kept.text, "The changed data file was kept as " +
                             (backups_ / "outside_change_20250314_071503.json").string());
    EXPECT_EQ(read(backups_ / "outside_change_20250314_071503.json"), "[\"theirs\"]");
    EXPECT_TRUE(store.save_app_data("[\"mine\",2]").ok);
    EXPECT_EQ(read(data_), "[\"mine\",2]");

    // Load it: the page's document is kept first, then the file is read and saving works.
    write(data_, "[\"theirs\",2]");
    now_ = t0 + 2;
    Result unsaved = store.keep_unsaved_copy("[\"mine\",3]");
    ASSERT_TRUE(unsaved.ok) << unsaved.text;
    EXPECT_EQ(read(backups_ / "unsaved_20250314_071504.json"), "[\"mine\",3]");
    EXPECT_FALSE(store.keep_unsaved_copy("[\"mine\",").ok);
    EXPECT_EQ(store.load_app_data().text, "[\"theirs\",2]");
    EXPECT_TRUE(store.save_app_data("[\"theirs\",3]").ok);

    // The rotation takes every automatic copy before either kept version.
    for (int k = 0; k < 12; ++k) {
        now_ = t0 + 10 + k;
        ASSERT_TRUE(store.save_app_data("[" + std::to_string(k) + "]").ok);
    }
    store.wait_for_rotation();  // the last save answered before its rotation ended
    std::vector<std::string> names = backup_names();
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "outside_change_20250314_071503.json"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "unsaved_20250314_071504.json"), 1);
}

}  // namespace
