// Folder sync: the merge base kept beside the data file, and the versions another computer
// brings (a data file changed outside, a sync tool's conflict copy) offered and then kept.
#include <gtest/gtest.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "store.h"
#include "sync_versions.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using brassnote::Store;
using test_files::read;
using test_files::write;

// Each name marked false departs from an accepted shape in one respect, such as lower-case letters
// in the final group, a seven-digit date, a missing closing bracket, a slash inside the brackets
// or a folder in front. The data file's own name must be refused as well, or the live file would
// count as a copy of itself.
TEST(ConflictCopyNames, OnlyTheSyncToolsNamesOfTheDataFile) {
    struct Case {
        const char* name;
        bool copy;
    } cases[] = {
        {"brassnote_data.sync-conflict-20261218-101500-ABCDEFG.json", true},
        {"brassnote_data (conflicted copy 2026-12-18).json", true},
        {"brassnote_data (Bench's conflicted copy 2026-12-18).json", true},
        {"brassnote_data (conflicted copy 2026-12-18) (1).json", true},
        {"brassnote_data_conflict-20261218-101500.json", true},
        {"brassnote_data.json", false},
        {"brassnote_data.sync-conflict-20261218-101500-abcdefg.json", false},
        {"brassnote_data.sync-conflict-20261218-101500-ABCDEFG.json.tmp", false},
        {"brassnote_data_conflict-2026121-101500.json", false},
        {"brassnote_data (conflicted copy 2026-12-18.json", false},
        {"brassnote_data (a/b's conflicted copy 2026-12-18).json", false},
        {"other_data_conflict-20261218-101500.json", false},
        {"../brassnote_data_conflict-20261218-101500.json", false},
        {"backup_20261218_101500.json", false},
    };
    for (const Case& c : cases) EXPECT_EQ(brassnote::is_conflict_copy_name(c.name), c.copy) << c.name;
}

// Gives each test a temporary home folder of its own, removed afterwards. Stores are opened on
// home_, while the tests reach the same files directly through app_ and data_.
class SyncVersionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GLib replaces the XXXXXX with a unique suffix and hands over the string, so it is copied
        // into home_ before being freed.
        gchar* dir = g_dir_make_tmp("brassnote-sync-XXXXXX", nullptr);
        ASSERT_NE(dir, nullptr);
        home_ = dir;
        g_free(dir);
        app_ = home_ / "com.brassnote.Brassnote";
        data_ = app_ / "brassnote_data.json";
    }
    void TearDown() override { fs::remove_all(home_); }

    // Sorted because directory iteration has no fixed order and tests index the result. A missing
    // folder gives the same empty list as an empty one.
    std::vector<std::string> names(const fs::path& dir) {
        std::vector<std::string> out;
        if (fs::exists(dir))
            for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Builds a new MergeBase from the folder and computer alone, so the answer doesn't depend on
    // what a live Store holds.
    std::string base_text() {
        brassnote::MergeBase base(app_.string(), brassnote::MergeBase::this_computer());
        return base.read().value_or("(none)");
    }

    fs::path home_, app_, data_;
};

TEST_F(SyncVersionsTest, TheBaseIsWhatWasLastReadOrWrittenAndOutlivesTheStore) {
    {
        // The inner scope destroys this store before the file is changed, leaving the second one
        // to start from what is on disk.
        Store store(home_.string());
        store.load_app_data();
        EXPECT_EQ(base_text(), "(none)") << "no data file, no base";
        ASSERT_TRUE(store.save_app_data("{\"a\":1}").ok);
        store.wait_for_rotation();
        EXPECT_EQ(base_text(), "{\"a\":1}");
    }
    // No save follows this write, so the base can move from 1 to 2 only through the load.
    write(data_, "{\"a\":2}");
    Store again(home_.string());
    ASSERT_TRUE(again.load_app_data().ok);
    EXPECT_EQ(base_text(), "{\"a\":2}");
    // Its folder is not the backup folder, and it is never a conflict copy.
    EXPECT_EQ(names(app_ / "backups"), std::vector<std::string>{});
    EXPECT_FALSE(again.has_conflict_copy());
    // With nothing to offer, the answer is the JSON text null, not an empty string.
    EXPECT_EQ(again.read_sync_version().text, "null");
}

TEST_F(SyncVersionsTest, TwoDataFoldersOnOneComputerHaveBasesOfTheirOwn) {
    // a and b differ only in folder, a and c only in computer. Since the base lies inside the data
    // folder, computers sharing that folder need separate file names there.
    brassnote::MergeBase a("/x/one", "computer"), b("/x/two", "computer"), c("/x/one", "other");
    EXPECT_NE(a.path(), b.path());
    EXPECT_NE(a.path(), c.path());
    EXPECT_EQ(fs::path(a.path()).parent_path(), fs::path("/x/one/merge-base"));
}

TEST_F(SyncVersionsTest, AChangedDataFileIsOfferedWithTheBaseAndKeptOnceMerged) {
    Store store(home_.string());
    store.load_app_data();
    ASSERT_TRUE(store.save_app_data("{\"a\":1}").ok);
    store.wait_for_rotation();
    // Both texts are seven bytes long, so a comparison of sizes alone would miss this change.
    write(data_, "{\"a\":2}");
    ASSERT_TRUE(store.changed_outside());
    auto offered = store.read_sync_version();
    ASSERT_TRUE(offered.ok);
    // The whole text is compared, so field order counts too. The base is still the saved 1, the
    // other side is the outside 2, and own is false because this store never wrote that 2.
    EXPECT_EQ(offered.text, "{\"source\":\"data file\",\"name\":\"brassnote_data.json\",\"base\":{\"a\":1},\"received\":null,\"other\":{\"a\":2},\"own\":false}");
    auto kept = store.keep_sync_version();
    ASSERT_TRUE(kept.ok) << kept.text;
    EXPECT_FALSE(store.changed_outside()) << "the merged save may replace it";
    ASSERT_TRUE(store.save_app_data("{\"a\":3}").ok);
    store.wait_for_rotation();
    auto backups = names(app_ / "backups");
    ASSERT_EQ(backups.size(), 2u);
    // Index 1 relies on outside_change_ sorting after the other backup's name.
    EXPECT_EQ(read(app_ / "backups" / backups[1]), "{\"a\":2}");
    EXPECT_EQ(backups[1].rfind("outside_change_", 0), 0u);
}

TEST_F(SyncVersionsTest, AVersionChangedAgainWhileMergedIsNotKept) {
    Store store(home_.string());
    store.load_app_data();
    ASSERT_TRUE(store.save_app_data("{\"a\":1}").ok);
    write(data_, "{\"a\":2}");
    ASSERT_TRUE(store.read_sync_version().ok);
    // The offer held 2 but the file now holds 22, which no merge has seen. Keeping must fail, and
    // the save below must be refused so that 22 isn't overwritten.
    write(data_, "{\"a\":22}");
    EXPECT_FALSE(store.keep_sync_version().ok);
    EXPECT_TRUE(store.changed_outside());
    EXPECT_FALSE(store.save_app_data("{\"a\":3}").ok);
    // The failed keep used up the offer, so a second try cannot succeed without another read.
    EXPECT_FALSE(store.keep_sync_version().ok) << "nothing offered any more";
}

TEST_F(SyncVersionsTest, AConflictCopyIsOfferedAndMovedToTheBackups) {
    Store store(home_.string());
    store.load_app_data();
    ASSERT_TRUE(store.save_app_data("{\"a\":1}").ok);
    store.wait_for_rotation();
    const std::string copy = "brassnote_data.sync-conflict-20261218-101500-ABCDEFG.json";
    write(app_ / copy, "{\"a\":5}");
    write(app_ / "brassnote_data_conflict-20261218-101501.json", "{broken");  // not JSON: left alone
    // A link by a copy's name is never followed.
    fs::create_symlink(data_, app_ / "brassnote_data_conflict-20261218-101502.json");
    EXPECT_TRUE(store.has_conflict_copy());
    auto offered = store.read_sync_version();
    ASSERT_TRUE(offered.ok);
    EXPECT_EQ(offered.text, "{\"source\":\"conflict copy\",\"name\":\"" + copy + "\",\"base\":{\"a\":1},\"received\":null,\"other\":{\"a\":5},\"own\":false}");
    // Keeping acts on the version last offered, so the read must come first. The copy then leaves
    // the data folder and its bytes reappear under backups.
    ASSERT_TRUE(store.keep_sync_version().ok);
    EXPECT_FALSE(fs::exists(app_ / copy));
    auto backups = names(app_ / "backups");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].rfind("conflict_copy_", 0), 0u);
    EXPECT_EQ(read(app_ / "backups" / backups[0]), "{\"a\":5}");
    EXPECT_EQ(store.read_sync_version().text, "null") << "the broken copy and the link are not offered";
    // A copy of a version this computer wrote is its own.
    write(app_ / "brassnote_data_conflict-20261218-101503.json", "{\"a\":1}");
    // The content equals the {"a":1} saved above, so the copy is still offered, but with own set
    // to true.
    auto own = store.read_sync_version();
    EXPECT_NE(own.text.find(",\"own\":true}"), std::string::npos) << own.text;
    EXPECT_TRUE(fs::exists(app_ / "brassnote_data_conflict-20261218-101501.json"));
}

}  // namespace
