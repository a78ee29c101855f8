// The data file store on temporary folders: first start, saves, backup rotation, import,
// export, location, and their failures.
#include <gtest/gtest.h>
#include <glib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "store.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using brassnote::Result;
using brassnote::Store;

// Runs the Store's commands against a new temporary data home for each test, and compares both the
// exact answer text and the files left on disk. Most calls go through a fresh Store from store(),
// so what one command leaves for the next has to be on disk. The clock is the fixture's now_,
// which a test moves by hand to choose the second that appears in a copy's name. Tests of refused
// commands take a snapshot first and expect an equal one afterwards.
constexpr std::time_t t0 = 1741936502;  // 2025-03-14 07:15:02 UTC: "20250314_071502"

using test_files::read;
using test_files::write;

// Every file and folder under `root` with its content: "nothing touched" compares two of these.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    // The directory iterator would throw on a missing root. A missing root and an empty one
    // therefore give the same empty map.
    if (!fs::exists(root)) return files;
    // Whatever is not a regular file is entered as "<dir>" without being opened, so a named pipe
    // under the root cannot make the snapshot wait for a writer.
    for (const auto& e : fs::recursive_directory_iterator(root))
        files[e.path().string()] = e.is_regular_file() ? read(e.path()) : "<dir>";
    return files;
}

// Holds the paths a Store is expected to use under its data home, worked out here independently of
// the Store so that a change of layout shows up as a failure. Each test gets its own instance, so
// now_ starts at t0 again every time.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);  // backup names in a known local time
        tzset();
        gchar* dir = g_dir_make_tmp("brassnote-store-XXXXXX", nullptr);
        ASSERT_NE(dir, nullptr);
        home_ = dir;
        g_free(dir);
        app_ = home_ / "com.brassnote.Brassnote";
        backups_ = app_ / "backups";
        data_ = app_ / "brassnote_data.json";
    }
    void TearDown() override {
        // With an error code these calls report instead of throwing, so clean-up trouble does not
        // hide the test's own result. The owner's rights are added back first, because entries
        // cannot be removed from a folder without write permission.
        std::error_code ignored;
        fs::permissions(home_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(home_, ignored);
    }

    Store store() {
        // The clock reads now_ when it is called, not when the Store is made. A Store that a test
        // keeps in a variable thus follows later changes of now_. The lambda holds the fixture's
        // address, so the Store must not outlive the test.
        return Store(home_.string(), [this] { return now_; });
    }

    // The names in the backup folder, sorted.
    std::vector<std::string> backup_names() {
        std::vector<std::string> names;
        if (!fs::exists(backups_)) return names;
        for (const auto& e : fs::directory_iterator(backups_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Gives the time part of a copy's name: stamp(t0 + 12) is "20250314_071514". It formats in
    // UTC, which agrees with names in local time only because SetUp sets TZ to UTC.
    static std::string stamp(std::time_t t) {
        char text[32];
        struct tm tm;
        gmtime_r(&t, &tm);
        strftime(text, sizeof text, "%Y%m%d_%H%M%S", &tm);
        return text;
    }

    // Saves through a new Store at the current now_. The checks are EXPECT, so a failure inside a
    // loop of saves is reported and the loop goes on.
    void expect_saved(const std::string& text) {
        Result r = store().save_app_data(text);
        EXPECT_TRUE(r.ok) << r.text;
        EXPECT_EQ(r.text, "Data saved successfully");
    }

    fs::path home_, app_, backups_, data_;
    std::time_t now_ = t0;
};

TEST_F(StoreTest, EmptyDocumentIsThe243Characters) {
    EXPECT_EQ(std::string(brassnote::empty_document).size(), 243u);
}

TEST_F(StoreTest, FirstStartAnswersTheEmptyDocumentAndCreatesNoFile) {
    Result r = store().load_app_data();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, brassnote::empty_document);
    EXPECT_TRUE(fs::is_directory(app_));  // the first command creates the folder
    EXPECT_FALSE(fs::exists(data_));

    expect_saved("{\"firearms\":[]}");
    EXPECT_EQ(read(data_), "{\"firearms\":[]}");
    EXPECT_TRUE(backup_names().empty());  // the first save takes no copy
}

TEST_F(StoreTest, ZeroByteDataFileIsReturnedAsEmptyText) {
    fs::create_directories(app_);
    write(data_, "");
    Result r = store().load_app_data();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "");
}

TEST_F(StoreTest, MalformedDataFileIsReturnedUnchanged) {
    fs::create_directories(app_);
    write(data_, "{not json");
    // Loading hands out text that is not JSON; the syntax is checked on saving and importing.
    // Bytes that are not UTF-8 are a different matter and make the load fail.
    EXPECT_EQ(store().load_app_data().text, "{not json");
}

TEST_F(StoreTest, AnyWellFormedValueIsStoredByteForByte) {
    // The odd spacing, the final newline and 2.50 would be lost if the text were parsed and
    // written out again, so these cases show that the caller's own bytes are stored.
    const std::string texts[] = {"[]", "42", "\"x\"", " { \"a\" :\t[1, 2.50] }\n", "{\"é\":\"😀\"}"};
    for (const std::string& text : texts) {
        expect_saved(text);
        EXPECT_EQ(read(data_), text);
        EXPECT_EQ(store().load_app_data().text, text);
    }
}

TEST_F(StoreTest, MalformedJsonIsRefusedAndTouchesNothing) {
    // Two saves a second apart put both a data file and a copy in place, so the snapshot would
    // notice a change to either.
    expect_saved("[1]");
    now_ += 1;
    expect_saved("[2]");
    write(backups_ / "notes.txt", "mine");
    auto before = snapshot(home_);

    const std::pair<std::string, std::string> cases[] = {
        {"{", "Invalid JSON: EOF while parsing an object at line 1 column 1"},
        {"", "Invalid JSON: EOF while parsing a value at line 1 column 0"},
        {"[1,\n2,]", "Invalid JSON: trailing comma at line 2 column 3"},
    };
    for (const auto& [text, message] : cases) {
        now_ += 1;
        Result r = store().save_app_data(text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.text, message);
        EXPECT_EQ(snapshot(home_), before);
    }
}

// The temporary file is written and synced while the check still runs, and the rotation of a
// save runs after it has answered: a text refused after it was written leaves no trace, and
// the store that keeps running still ends with ten copies.
TEST_F(StoreTest, ATextRefusedAfterItWasWrittenLeavesNoTraceAndTheRotationStillEnds) {
    fs::create_directories(backups_);
    for (int k = 0; k < 10; ++k) write(backups_ / ("backup_2019010" + std::to_string(k) + "_000000.json"), "[]");
    write(data_, "[\"old\"]");
    Store running = store();
    ASSERT_TRUE(running.load_app_data().ok);
    now_ = t0 + 1;
    // This save copies "old", which makes eleven copies. The rotation then has to drop
    // backup_20190100, even though the next save on the same Store is refused.
    ASSERT_TRUE(running.save_app_data("[\"good\"]").ok);

    std::atomic<bool> written = false;  // steps may come on either thread
    running.set_step_hook([&](brassnote::SaveStep step) {
        if (step == brassnote::SaveStep::temp_written) written = true;
    });
    now_ = t0 + 2;
    // Long enough that the writing is well under way before the check reaches the fault.
    Result r = running.save_app_data("[\"" + std::string(4 << 20, 'x') + "\",]");
    EXPECT_FALSE(r.ok);
    // The column is that of the closing bracket: 2 characters for the opening bracket and quote,
    // 4194304 of filling, then the quote, the comma and the bracket, which makes 4194309.
    EXPECT_EQ(r.text, "Invalid JSON: trailing comma at line 1 column 4194309");
    EXPECT_TRUE(written);

    std::vector<std::string> in_app;
    for (const auto& e : fs::directory_iterator(app_)) in_app.push_back(e.path().filename());
    std::sort(in_app.begin(), in_app.end());
    EXPECT_EQ(in_app, (std::vector<std::string>{"backups", "brassnote_data.json", "merge-base"}));
    EXPECT_EQ(read(data_), "[\"good\"]");
    std::vector<std::string> expected;
    // Starts at 1 because the copy numbered 0 has been rotated out. No name with t0 + 2 is
    // expected, since the refused save must not leave a copy.
    for (int k = 1; k < 10; ++k) expected.push_back("backup_2019010" + std::to_string(k) + "_000000.json");
    expected.push_back("backup_" + stamp(t0 + 1) + ".json");
    EXPECT_EQ(backup_names(), expected);
    EXPECT_EQ(read(backups_ / expected.back()), "[\"old\"]");
}

TEST_F(StoreTest, TwelveSavesInDifferentSecondsKeepTheTenNewestCopies) {
    expect_saved("[0]");
    for (int k = 1; k <= 12; ++k) {
        now_ = t0 + k;
        expect_saved("[" + std::to_string(k) + "]");
    }
    std::vector<std::string> expected;
    // The first save had nothing to copy, so the twelve later ones made copies for seconds 1 to
    // 12. Keeping ten of them drops seconds 1 and 2.
    for (int k = 3; k <= 12; ++k) expected.push_back("backup_" + stamp(t0 + k) + ".json");
    EXPECT_EQ(backup_names(), expected);
    EXPECT_EQ(expected.back(), "backup_20250314_071514.json");
    // Each copy holds the file as it was just before the save of its second.
    for (int k = 3; k <= 12; ++k)
        EXPECT_EQ(read(backups_ / ("backup_" + stamp(t0 + k) + ".json")), "[" + std::to_string(k - 1) + "]");
    EXPECT_EQ(read(data_), "[12]");
}

TEST_F(StoreTest, TwoSavesInOneSecondLeaveOneCopyOfTheFileBeforeTheSecond) {
    expect_saved("[\"a\"]");
    now_ = t0 + 5;
    expect_saved("[\"b\"]");
    expect_saved("[\"c\"]");
    EXPECT_EQ(backup_names(), std::vector<std::string>{"backup_" + stamp(t0 + 5) + ".json"});
    // The save of "b" put "a" in this copy. The save of "c" came to the same name and replaced it
    // with the file it was about to overwrite, which held "b".
    EXPECT_EQ(read(backups_ / ("backup_" + stamp(t0 + 5) + ".json")), "[\"b\"]");
    EXPECT_EQ(read(data_), "[\"c\"]");
}

TEST_F(StoreTest, PreImportCopiesCountAgainstTheTen) {
    expect_saved("[]");
    fs::create_directories(backups_);
    for (int k = 0; k < 3; ++k) write(backups_ / ("pre_import_2020010" + std::to_string(k) + "_000000.json"), "[]");
    for (int k = 1; k <= 12; ++k) {
        now_ = t0 + k;
        expect_saved("[]");
    }
    int automatic = 0, pre_import = 0;
    for (const std::string& name : backup_names()) {
        // rfind with position 0 can match only at the very start, so this is a prefix test; its
        // true or false is added as 1 or 0.
        automatic += name.rfind("backup_", 0) == 0;
        pre_import += name.rfind("pre_import_", 0) == 0;
    }
    // Ten places less three pre-import copies leave seven. The automatic ones give way although
    // they are newer, because the order is by name and "backup_" sorts before "pre_import_".
    EXPECT_EQ(automatic, 7);
    EXPECT_EQ(pre_import, 3);
    EXPECT_TRUE(fs::exists(backups_ / ("backup_" + stamp(t0 + 12) + ".json")));
}

TEST_F(StoreTest, RotationCountsOnlyJsonAndDeletesByNameOrder) {
    expect_saved("[]");
    fs::create_directories(backups_);
    write(backups_ / "notes.txt", "n");
    write(backups_ / "UPPER.JSON", "u");  // extension compared case-sensitively: not counted
    write(backups_ / ".json", "h");       // a hidden name without extension: not counted
    write(backups_ / "old.json", "o");
    auto pre = [&](int k) { write(backups_ / ("pre_import_2019010" + std::to_string(k) + "_000000.json"), "p"); };
    for (int k = 1; k <= 3; ++k) pre(k);

    auto save_at = [&](int second) {
        now_ = t0 + second;
        expect_saved("[]");
    };
    for (int s = 1; s <= 8; ++s) save_at(s);
    // 10 = 6 automatic copies + old.json + 3 pre-import copies.
    auto names = backup_names();
    // Eight saves made eight automatic copies; with old.json and three pre-import copies that is
    // twelve, so the first two by name went.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](auto& n) { return n.rfind("backup_", 0) == 0; }), 6);
    EXPECT_TRUE(fs::exists(backups_ / "old.json"));

    // 9 pre-import copies + old.json: the copy just taken goes again, old.json stays.
    for (int k = 4; k <= 9; ++k) pre(k);
    // Before the rotation there are now nine pre-import copies, old.json and seven automatic
    // copies, seventeen in all. The seven that must go are the first by name, which are exactly
    // the automatic ones, the one just taken included.
    save_at(20);
    std::vector<std::string> expected = {".json", "UPPER.JSON", "notes.txt", "old.json"};
    for (int k = 1; k <= 9; ++k) expected.push_back("pre_import_2019010" + std::to_string(k) + "_000000.json");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(backup_names(), expected);

    // One more pre-import copy: with no automatic copy left, old.json goes next.
    write(backups_ / "pre_import_20190110_000000.json", "p");
    // Ten pre-import copies, old.json and the new automatic copy make twelve. The two to go are
    // the automatic copy and then old.json, as "old" sorts before "pre_import_".
    save_at(21);
    expected.erase(std::find(expected.begin(), expected.end(), "old.json"));
    expected.push_back("pre_import_20190110_000000.json");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(backup_names(), expected);
}

// In the steady state the oldest copy's file is reused for the new copy: the new copy must
// hold exactly the previous data file, even when the old copy was longer.
TEST_F(StoreTest, SteadyStateCopiesHoldExactlyThePreviousFile) {
    fs::create_directories(backups_);
    for (int k = 0; k < 10; ++k)
        write(backups_ / ("backup_2019010" + std::to_string(k) + "_000000.json"), std::string(5000, 'x'));
    // There is no data file yet, so this save takes no copy and the ten long files stay. The next
    // save is the first to add a copy and so to drop the oldest.
    expect_saved("[\"short\"]");
    now_ = t0 + 1;
    expect_saved("[\"next\"]");
    auto names = backup_names();
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.front(), "backup_20190101_000000.json");
    EXPECT_EQ(names.back(), "backup_" + stamp(t0 + 1) + ".json");
    // The old copies are 5000 bytes long and this one only 9. If an old file were reused without
    // being cut to length, a tail of x would follow the text.
    EXPECT_EQ(read(backups_ / names.back()), "[\"short\"]");
    EXPECT_EQ(read(backups_ / "backup_20190101_000000.json"), std::string(5000, 'x'));
}

// A copy to be deleted that is a link or a file with another hard link is deleted, never
// written through; a folder named like a copy is counted but stays.
TEST_F(StoreTest, RotationNeverWritesThroughOldCopies) {
    expect_saved("[\"doc\"]");
    fs::create_directories(backups_);
    fs::path outside = home_ / "outside.json";
    fs::path linked = home_ / "linked.json";
    write(outside, "outside");
    fs::create_symlink(outside, backups_ / "backup_20190100_000000.json");
    write(backups_ / "backup_20190101_000000.json", "hard");
    fs::create_hard_link(backups_ / "backup_20190101_000000.json", linked);
    for (int k = 2; k < 9; ++k) write(backups_ / ("backup_2019010" + std::to_string(k) + "_000000.json"), "[]");
    // 9 copies: from the second save on, each save deletes the first by name.
    for (int s = 1; s <= 4; ++s) {
        now_ = t0 + s;
        expect_saved("[\"doc\"]");
    }
    // The second save drops the symbolic link, the third the hard-linked file and the fourth
    // backup_20190102. Both outside files keep their content, so only the names in the backup
    // folder were removed.
    EXPECT_EQ(read(outside), "outside");
    EXPECT_EQ(read(linked), "hard");
    // symlink_status looks at the link itself. Asking about the plain path would follow the link
    // and answer for outside.json instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(backups_ / "backup_20190100_000000.json")));
    EXPECT_FALSE(fs::exists(backups_ / "backup_20190101_000000.json"));
    EXPECT_FALSE(fs::exists(backups_ / "backup_20190102_000000.json"));
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(read(backups_ / ("backup_" + stamp(t0 + s) + ".json")), "[\"doc\"]");
    EXPECT_EQ(backup_names().size(), 10u);

    fs::remove(backups_ / "backup_20190103_000000.json");
    fs::create_directories(backups_ / "backup_20190103_000000.json");
    now_ = t0 + 5;
    // The folder, the five old copies numbered 4 to 8 and the four newer ones make ten, so this
    // save's copy is the eleventh. The one entry to drop is the first by name, the folder, and no
    // other copy is deleted in its place.
    expect_saved("[\"doc\"]");
    EXPECT_TRUE(fs::is_directory(backups_ / "backup_20190103_000000.json"));
    EXPECT_EQ(read(backups_ / ("backup_" + stamp(t0 + 5) + ".json")), "[\"doc\"]");
    EXPECT_EQ(backup_names().size(), 11u);  // the folder could not be deleted
}

TEST_F(StoreTest, FailedBackupCopyIsIgnored) {
    expect_saved("[1]");
    // A plain file takes the folder's name, which is still free because the first save took no
    // copy. The save after it must answer success and replace the data file all the same.
    write(backups_, "not a folder");  // the backup folder cannot be made
    now_ += 1;
    expect_saved("[2]");
    EXPECT_EQ(read(data_), "[2]");
}

TEST_F(StoreTest, ImportReplacesTheDataFileAfterAPreImportCopy) {
    expect_saved("[]");
    fs::create_directories(backups_);
    // Twelve automatic copies are already more than a save would leave. With the pre-import copy
    // they come to thirteen, so a rotation during the import would be seen in the count.
    for (int k = 10; k < 22; ++k) write(backups_ / ("backup_200001" + std::to_string(k) + "_000000.json"), "[]");
    fs::path source = home_ / "in.json";
    write(source, "[1,2]");
    now_ = t0 + 60;
    Result r = store().import_data(source.string());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "Data imported successfully");
    EXPECT_EQ(read(data_), "[1,2]");
    EXPECT_EQ(read(backups_ / ("pre_import_" + stamp(t0 + 60) + ".json")), "[]");
    EXPECT_EQ(backup_names().size(), 13u);  // no rotation on import
    EXPECT_EQ(store().load_app_data().text, "[1,2]");
}

TEST_F(StoreTest, ImportWithoutDataFileTakesNoCopy) {
    fs::path source = home_ / "in.json";
    write(source, "{\"a\":1}");
    EXPECT_TRUE(store().import_data(source.string()).ok);
    EXPECT_EQ(read(data_), "{\"a\":1}");
    EXPECT_TRUE(backup_names().empty());
}

TEST_F(StoreTest, ImportFailuresChangeNothing) {
    expect_saved("[\"kept\"]");
    write(home_ / "bad.json", "{\"a\":");
    write(home_ / "latin1.json", "[\"caf\xe9\"]");
    fs::create_directories(home_ / "folder");
    ASSERT_EQ(mkfifo((home_ / "fifo").c_str(), 0600), 0);
    // Only the store's own folder is compared, as the source files lie beside it. An equal
    // snapshot also means that a refused import took no pre-import copy.
    auto before = snapshot(app_);

    // The text of bad.json is five characters long, hence column 5. The path with a NUL begins
    // with the name of that existing file: cut at the NUL, it would open the file and give the
    // JSON message instead.
    const std::pair<std::string, std::string> cases[] = {
        {(home_ / "missing.json").string(), "Import file not found"},
        {(home_ / "bad.json").string(), "Invalid JSON: EOF while parsing a value at line 1 column 5"},
        {(home_ / "latin1.json").string(), "Failed to read file: stream did not contain valid UTF-8"},
        {(home_ / "folder").string(), "Failed to read file: Is a directory"},
        {(home_ / "fifo").string(), "Failed to read file: not a regular file"},  // would block
        {"in.json", "Failed to read file: the path must be absolute"},
        {"", "Failed to read file: the path must be absolute"},
        {(home_ / "bad.json").string() + std::string(1, '\0') + "x",
         "Failed to read file: the path contains a NUL character"},
    };
    for (const auto& [path, message] : cases) {
        Result r = store().import_data(path);
        EXPECT_FALSE(r.ok) << path;
        EXPECT_EQ(r.text, message);
        EXPECT_EQ(snapshot(app_), before);
    }
}

TEST_F(StoreTest, ExportCopiesTheDataFile) {
    expect_saved("[\"doc\"]");
    fs::path target = home_ / "out.json";
    // The target starts out longer than the document, so leftover bytes would show if the export
    // wrote over it without shortening it.
    write(target, "an older and longer content");
    Result r = store().export_data(target.string());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "Data exported to " + target.string());
    EXPECT_EQ(read(target), "[\"doc\"]");
}

TEST_F(StoreTest, ExportWithoutDataFileIsRefused) {
    Result r = store().export_data((home_ / "out.json").string());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "No data to export");
    EXPECT_FALSE(fs::exists(home_ / "out.json"));
}

TEST_F(StoreTest, ExportRefusesPathsThatWouldHarmTheStore) {
    expect_saved("[\"doc\"]");
    fs::create_directories(backups_);
    fs::create_directories(home_ / "folder");
    fs::create_symlink(data_, home_ / "link.json");
    fs::create_directory_symlink(backups_, home_ / "backups-link");
    auto before = snapshot(app_);

    // The refusals depend on where a path leads, not on its spelling: a "." in the middle, a link
    // to the data file and a link to the backup folder are all recognised. The length 8 in the
    // last case keeps the NUL and the b, as the string would otherwise end at "/tmp/a".
    const std::pair<std::string, std::string> cases[] = {
        {data_.string(), "Failed to export: the path is the data file itself"},
        {(app_ / "." / "brassnote_data.json").string(), "Failed to export: the path is the data file itself"},
        {(home_ / "link.json").string(), "Failed to export: the path is the data file itself"},
        {(backups_ / "mine.json").string(), "Failed to export: the path is inside the backup folder"},
        {(home_ / "backups-link" / "x.json").string(), "Failed to export: the path is inside the backup folder"},
        {(home_ / "folder").string(), "Failed to export: Is a directory"},
        {(home_ / "no" / "such" / "x.json").string(), "Failed to export: No such file or directory"},
        {"out.json", "Failed to export: the path must be absolute"},
        {std::string("/tmp/a\0b", 8), "Failed to export: the path contains a NUL character"},
    };
    for (const auto& [path, message] : cases) {
        Result r = store().export_data(path);
        EXPECT_FALSE(r.ok) << path;
        EXPECT_EQ(r.text, message);
        EXPECT_EQ(snapshot(app_), before);
    }
    EXPECT_EQ(read(data_), "[\"doc\"]");
}

TEST_F(StoreTest, DataLocationIsTheFolderUnderTheDataHome) {
    Result r = store().get_data_location();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, app_.string());
    EXPECT_TRUE(r.text.ends_with("/com.brassnote.Brassnote"));
    EXPECT_TRUE(fs::is_directory(app_));
    EXPECT_EQ(store().data_file_path(), data_.string());
}

TEST_F(StoreTest, DataLocationReplacesInvalidUtf8) {
    // A lone \xe9 is not valid UTF-8. In the answer it becomes the three bytes EF BF BD, the
    // replacement character U+FFFD, so the text can be passed on as UTF-8.
    std::string home = (home_ / "caf\xe9").string();
    Result r = Store(home).get_data_location();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, (home_ / "caf\xEF\xBF\xBD" / "com.brassnote.Brassnote").string());
    EXPECT_TRUE(g_utf8_validate(r.text.c_str(), -1, nullptr));
}

TEST_F(StoreTest, EmptyDataHomeWorksInTheCurrentFolderAndCreatesNothing) {
    // The current folder belongs to the whole process. It is put back at the end, because TearDown
    // removes home_ and later tests would otherwise run in a deleted folder.
    fs::path old = fs::current_path();
    fs::current_path(home_);
    Store here("");
    EXPECT_EQ(here.get_app_dir(), ".");
    EXPECT_EQ(here.get_data_location().text, ".");
    EXPECT_EQ(here.data_file_path(), "./brassnote_data.json");
    EXPECT_EQ(here.load_app_data().text, brassnote::empty_document);
    // Unlike a start with a real data home, not even the application folder is made here.
    EXPECT_TRUE(fs::is_empty(home_));
    fs::current_path(old);
}

TEST_F(StoreTest, DataFileThatIsNotUtf8IsRefused) {
    fs::create_directories(app_);
    write(data_, "{\"name\":\"caf\xe9\"}");
    Result r = store().load_app_data();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Failed to load data: stream did not contain valid UTF-8");
}

TEST_F(StoreTest, DataFileThatIsAFolderFailsToLoadAndToSave) {
    // Creates the application folder along with a folder that has the data file's name. The save
    // must fail as well, and leave that folder in place.
    fs::create_directories(data_);
    Result load = store().load_app_data();
    EXPECT_FALSE(load.ok);
    EXPECT_EQ(load.text, "Failed to load data: Is a directory");
    Result save = store().save_app_data("[]");
    EXPECT_FALSE(save.ok);
    EXPECT_EQ(save.text, "Failed to save data: Is a directory");
    EXPECT_TRUE(fs::is_directory(data_));
}

// A data file that is no regular file is a load failure at once, never the empty document
// (which the page would then save over the user's real data), and stays as it is.
TEST_F(StoreTest, SpecialDataFilesFailToLoadAtOnceAndStayUntouched) {
    struct Case {
        const char* what;
        // Run inside the loop, once the application folder exists again. The ASSERT_EQ in the pipe
        // case needs a function that returns void, and on failure it leaves only the lambda, not
        // the test.
        std::function<void()> make;
        std::string rejection;
    };
    const fs::path missing = home_ / "unmounted" / "brassnote_data.json";
    const Case cases[] = {
        {"dangling link", [&] { fs::create_symlink(missing, data_); },
         "Failed to load data: the data file is a link to " + missing.string() + ", which does not exist"},
        {"link in a circle", [&] { fs::create_symlink(data_, data_); },
         "Failed to load data: the data file is a link that cannot be followed: Too many levels of symbolic links"},
        {"named pipe", [&] { ASSERT_EQ(mkfifo(data_.c_str(), 0600), 0); },
         "Failed to load data: the data file is a named pipe, not a regular file"},
        {"folder", [&] { fs::create_directory(data_); }, "Failed to load data: Is a directory"},
    };
    for (const Case& c : cases) {
        fs::create_directories(app_);
        c.make();
        // Taken without following links: for the dangling and the circular link, a status that
        // follows would find no file and could not tell whether the link itself is still there.
        const auto before = fs::symlink_status(data_).type();
        const auto started = std::chrono::steady_clock::now();
        Result r = store().load_app_data();
        // Opening a pipe for reading normally waits until a writer appears, and a test has none.
        // The time limit catches a slow answer; a real block would hang the test here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << c.what;
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.text, c.rejection);
        EXPECT_EQ(fs::symlink_status(data_).type(), before) << c.what;
        fs::remove_all(app_);
    }
}

TEST_F(StoreTest, ALinkThatLeadsNowhereIsNeverReplaced) {
    fs::create_directories(app_);
    const fs::path missing = home_ / "unmounted" / "brassnote_data.json";
    fs::create_symlink(missing, data_);
    std::ofstream(home_ / "in.json") << "[1]";
    // A braced list is evaluated from left to right before the loop starts, so the save and the
    // import have both run when the first check is made. Only the end of the message is compared,
    // which leaves the text before it free to differ between the two commands.
    for (Result r : {store().save_app_data("[1]"), store().import_data((home_ / "in.json").string())}) {
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.text.ends_with("the data file is a link to " + missing.string() + ", which does not exist"))
            << r.text;
    }
    EXPECT_TRUE(fs::is_symlink(data_));
    EXPECT_EQ(fs::read_symlink(data_), missing);
    EXPECT_FALSE(fs::exists(missing));
}

// Saving, importing or exporting beside a data file that is a named pipe never waits for a
// writer: the backup copy is skipped.
TEST_F(StoreTest, ANamedPipeAsDataFileNeverBlocks) {
    fs::create_directories(app_);
    ASSERT_EQ(mkfifo(data_.c_str(), 0600), 0);
    const auto started = std::chrono::steady_clock::now();
    // The export comes first because the save afterwards replaces the pipe with a regular file.
    // From then on there would be nothing left to refuse.
    EXPECT_EQ(store().export_data((home_ / "out.json").string()).text,
              "Failed to export: the data file is a named pipe, not a regular file");
    EXPECT_TRUE(store().save_app_data("[1]").ok);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(read(data_), "[1]");
}

// Tests run as root, so a read-only folder would not stop a write: a file size limit does.
// A failed save leaves the backup folder as it was, so that freeing space is enough for the
// next one: its copy goes again, and a copy of the same second that it replaced comes back.
TEST_F(StoreTest, FailedSaveLeavesTheBackupsAsTheyWere) {
    // A little over 64 KiB, against a limit of 16 KiB set below. The old document is a few bytes
    // long, so copying it stays within the limit and it is the new text that fails.
    const std::string big = "[\"" + std::string(64 * 1024, 'A') + "\"]";
    struct Case {
        const char* name;
        bool copy_of_the_same_second;  // an earlier save of this second left a copy
        bool data_file_has_another_link;  // the copy is written, not linked
    };
    const Case cases[] = {{"linked copy", false, false},
                          {"linked copy replacing one of the same second", true, false},
                          {"written copy", false, true},
                          {"written copy replacing one of the same second", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home_);
        fs::create_directories(home_);
        now_ = t0;
        expect_saved("[\"first\"]");
        now_ = t0 + 1;
        // Either way the data file now holds "before". A real save also leaves a copy of "first"
        // named for this second, which the failing save will replace and has to bring back; a
        // direct write leaves no copy.
        if (c.copy_of_the_same_second) expect_saved("[\"before\"]");
        else write(data_, "[\"before\"]");
        fs::path other_link = home_ / "other-link.json";
        if (c.data_file_has_another_link) fs::create_hard_link(data_, other_link);
        const auto backups_before = snapshot(backups_);

        struct rlimit old;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit small = old;
        small.rlim_cur = 16 * 1024;
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write fails
        // with an error instead, which the Store can report.
        auto old_handler = signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered, so the old value can be set again without special
        // rights. No ASSERT stands between here and the restoring calls, as an early return would
        // leave the limit on for later tests.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        Result r = store().save_app_data(big);
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, old_handler);

        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.text, "Failed to save data: File too large");  // the prefix once
        EXPECT_EQ(snapshot(backups_), backups_before);
        // The replacement is atomic: the old document is still whole, and no temporary is left.
        EXPECT_EQ(read(data_), "[\"before\"]");
        std::vector<std::string> in_app;
        for (const auto& e : fs::directory_iterator(app_)) in_app.push_back(e.path().filename());
        std::sort(in_app.begin(), in_app.end());
        EXPECT_EQ(in_app, (std::vector<std::string>{"backups", "brassnote_data.json", "merge-base"}));

        // With room again, the next save goes through as any other.
        if (c.data_file_has_another_link) fs::remove(other_link);
        expect_saved(big);
        // The clock has not moved since the failure. Where a copy of "first" had come back under
        // this name, the successful save replaces it with "before".
        EXPECT_EQ(read(backups_ / ("backup_" + stamp(t0 + 1) + ".json")), "[\"before\"]");
        // The copy may be a second name for the old file, but the data file itself must be a new
        // one with a single name, or a change to one would reach the other.
        EXPECT_EQ(fs::hard_link_count(data_), 1u);
    }
}

TEST_F(StoreTest, SaveKeepsTheFileModeAndFollowsASymbolicLink) {
    expect_saved("[1]");
    // A save puts a new file in the old one's place, so a restricted mode such as 0600 is lost
    // unless it is carried over.
    fs::permissions(data_, fs::perms::owner_read | fs::perms::owner_write);
    now_ += 1;
    expect_saved("[2]");
    EXPECT_EQ(fs::status(data_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    fs::path elsewhere = home_ / "synced.json";
    fs::rename(data_, elsewhere);
    fs::create_symlink(elsewhere, data_);
    now_ += 1;
    expect_saved("[3]");
    // The link must still be a link and its target hold the new text. Replacing the link itself
    // would leave synced.json at "[2]".
    EXPECT_TRUE(fs::is_symlink(data_));
    EXPECT_EQ(read(elsewhere), "[3]");
}

TEST_F(StoreTest, LargeDocumentRoundTrips) {
    std::string doc = "{\"photos\":[";
    // Fifty strings of 153600 characters make about 7.3 MiB. The comma goes before each string but
    // the first, which keeps the array valid JSON.
    for (int k = 0; k < 50; ++k) doc += (k ? ",\"" : "\"") + std::string(150 * 1024, 'Q') + "\"";
    doc += "]}";
    expect_saved(doc);
    // The second save needs an earlier file to copy; as both saves store the same text, the copy
    // can be compared with the whole document too.
    now_ += 1;
    expect_saved(doc);
    EXPECT_EQ(store().load_app_data().text, doc);
    EXPECT_EQ(read(backups_ / ("backup_" + stamp(now_) + ".json")), doc);
}

}  // namespace
