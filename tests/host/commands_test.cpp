// The command table: bad requests are refused before anything runs; good ones reach the store.
#include <gtest/gtest.h>
#include <glib.h>
#include <sys/stat.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "commands.h"
#include "store.h"

namespace {

namespace fs = std::filesystem;
using brassnote::AllowedPaths;
using brassnote::dispatch;
using brassnote::Request;
using brassnote::Result;
using brassnote::Store;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a text that
// differs from the expected one.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Comparing two of these maps shows a created, removed or altered entry, but not a changed time or
// mode. Whatever is not a regular file is only marked, not opened, which matters for the FIFO made
// in a later test: opening one to read waits for a writer. A link to a file is recorded with the
// content of its target.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        files[e.path().string()] = e.is_regular_file() ? read(e.path()) : "<dir>";
    return files;
}

class CommandsTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running. The name GLib returns is copied into
    // home_ before it is freed.
    void SetUp() override {
        gchar* dir = g_dir_make_tmp("brassnote-commands-XXXXXX", nullptr);
        ASSERT_NE(dir, nullptr);
        home_ = dir;
        g_free(dir);
        // Only the path is built. Nothing is created under home_, which the test on a fresh system
        // relies on.
        data_ = home_ / "com.brassnote.Brassnote" / "brassnote_data.json";
    }
    // The overload taking an error code does not throw for a file system error, so a failed
    // cleanup does not fail the test.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }

    // Each request gets a store of its own that is gone on return, so the steps of a test are tied
    // together by the files under home_ and by allowed_, not by a store object.
    Result run(Request request) {
        Store store(home_.string());
        return dispatch(store, allowed_, request);
    }

    fs::path home_, data_;
    AllowedPaths allowed_;  // what the file dialogs of this "run" returned
};

// A request is written as its command, its text arguments by name, and the names of arguments that
// were given but were not text.
struct BadRequest {
    Request request;
    std::string rejection;
};

// Names match exactly: another case or a trailing space makes a command unknown, and "Data" does
// not count as "data". In the last row "path" is both a text and listed as not text, and the
// listing wins.
const BadRequest bad_requests[] = {
    {{"foo", {}, {}}, "Unknown command: foo"},
    {{"Load_App_Data", {}, {}}, "Unknown command: Load_App_Data"},
    {{"load_app_data ", {}, {}}, "Unknown command: load_app_data "},
    {{"", {}, {}}, "Unknown command: "},
    {{"save_app_data", {}, {}}, "Missing argument 'data' for save_app_data"},
    {{"save_app_data", {{"Data", "[]"}}, {}}, "Missing argument 'data' for save_app_data"},
    {{"save_app_data", {}, {"data"}}, "Argument 'data' of save_app_data must be text"},
    {{"export_data", {}, {}}, "Missing argument 'path' for export_data"},
    {{"export_data", {}, {"path"}}, "Argument 'path' of export_data must be text"},
    {{"import_data", {}, {}}, "Missing argument 'path' for import_data"},
    {{"import_data", {{"path", "/x.json"}}, {"path"}}, "Argument 'path' of import_data must be text"},
};

TEST_F(CommandsTest, BadRequestsAreRefusedOnAFreshSystemAndCreateNothing) {
    for (const BadRequest& bad : bad_requests) {
        Result r = run(bad.request);
        EXPECT_FALSE(r.ok) << bad.request.command;
        EXPECT_EQ(r.text, bad.rejection);
        // The rows share one home_, so this also fails if an earlier row left something behind.
        EXPECT_TRUE(fs::is_empty(home_)) << bad.request.command;  // not even the folder
    }
}

TEST_F(CommandsTest, BadRequestsChangeNothingOnDisk) {
    // Two saves, so that the snapshot is taken after an existing data file has been replaced once.
    ASSERT_TRUE(run({"save_app_data", {{"data", "[1]"}}, {}}).ok);
    ASSERT_TRUE(run({"save_app_data", {{"data", "[2]"}}, {}}).ok);
    auto before = snapshot(home_);
    for (const BadRequest& bad : bad_requests) {
        EXPECT_EQ(run(bad.request).text, bad.rejection);
        EXPECT_EQ(snapshot(home_), before) << bad.request.command;
    }
}

TEST_F(CommandsTest, AHugeUnknownNameIsNotEchoedWhole) {
    // The name is 4,194,304 bytes long; the answer keeps its first 64 characters and ends in an
    // ellipsis.
    Result r = run({std::string(4 << 20, 'x'), {}, {}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Unknown command: " + std::string(64, 'x') + "…");

    Result bytes = run({"\xff\xfe", {}, {}});  // not UTF-8: echoed as replacement characters
    // With length -1 the validation runs up to the terminating null, hence c_str().
    EXPECT_TRUE(g_utf8_validate(bytes.text.c_str(), -1, nullptr));
    EXPECT_TRUE(bytes.text.starts_with("Unknown command: "));
}

TEST_F(CommandsTest, GoodRequestsReachTheStore) {
    Result first = run({"load_app_data", {}, {}});
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.text, brassnote::empty_document);

    // Extra arguments, text or not, are ignored.
    Result saved = run({"save_app_data", {{"data", "[1,2,3]"}, {"extra", "x"}}, {"other"}});
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.text, "Data saved successfully");
    EXPECT_EQ(read(data_), "[1,2,3]");
    EXPECT_EQ(run({"load_app_data", {{"unused", "x"}}, {}}).text, "[1,2,3]");

    // The answer is the prefix plus the fault found by the JSON check. The export below still
    // yields "[1,2,3]", so the refused text did not replace the saved one.
    Result invalid = run({"save_app_data", {{"data", "{"}}, {}});
    EXPECT_FALSE(invalid.ok);
    EXPECT_EQ(invalid.text, "Invalid JSON: EOF while parsing an object at line 1 column 1");

    Result location = run({"get_data_location", {}, {}});
    EXPECT_TRUE(location.ok);
    EXPECT_EQ(location.text, (home_ / "com.brassnote.Brassnote").string());

    // Both paths are allowed before either file exists.
    fs::path out = home_ / "out.json";
    allowed_.add(out.string());
    allowed_.add((home_ / "in.json").string());
    Result exported = run({"export_data", {{"path", out.string()}}, {}});
    EXPECT_TRUE(exported.ok);
    EXPECT_EQ(exported.text, "Data exported to " + out.string());
    EXPECT_EQ(read(out), "[1,2,3]");

    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the import reads it.
    std::ofstream(home_ / "in.json", std::ios::binary) << "[1,2]";
    Result imported = run({"import_data", {{"path", (home_ / "in.json").string()}}, {}});
    EXPECT_TRUE(imported.ok);
    EXPECT_EQ(imported.text, "Data imported successfully");
    EXPECT_EQ(read(data_), "[1,2]");
}

TEST_F(CommandsTest, FileCommandsTakeOnlyPathsThatADialogReturned) {
    ASSERT_TRUE(run({"save_app_data", {{"data", "[1]"}}, {}}).ok);
    const fs::path picked = home_ / "picked";
    fs::create_directories(picked / "sub");
    std::ofstream(home_ / ".bashrc") << "echo welcome";
    std::ofstream(home_ / "secret.json") << "{\"token\":\"abc\"}";
    // Names a dialog returned, where something else than a plain file now stands.
    const fs::path link = picked / "link.json", fifo = picked / "fifo.json", folder = picked / "folder.json";
    // The names are allowed while nothing stands there, and the link, the FIFO and the folder are
    // made afterwards. Being on the list is therefore not enough: what is found at the path when
    // the command runs counts too.
    for (const fs::path& p : {link, fifo, folder, picked / "sub" / "chosen.json"}) allowed_.add(p.string());
    fs::create_symlink(home_ / "secret.json", link);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);

    // The first two files exist but were never allowed. The relative names and the empty one are
    // refused as well, although two of them end in the name of the chosen file.
    const std::string refused[] = {
        (home_ / ".bashrc").string(),
        (home_ / "secret.json").string(),
        (picked / "sub" / ".." / "chosen.json").string(),  // the folder above the chosen file
        "../picked/sub/chosen.json",
        "chosen.json",
        link.string(),
        fifo.string(),
        folder.string(),
        "",
    };
    const auto before = snapshot(home_);
    for (const char* command : {"export_data", "import_data"}) {
        for (const std::string& path : refused) {
            const auto started = std::chrono::steady_clock::now();
            Result r = run({command, {{"path", path}}, {}});
            // Opening a FIFO normally waits until the other end is opened, so the refusal has to
            // come without such a wait.
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << path;
            EXPECT_FALSE(r.ok) << command << " " << path;
            EXPECT_EQ(r.text, "Path not allowed: " + path);
        }
    }
    // The link is read through to its target, so this also covers an export that would have
    // written to secret.json by way of the link.
    EXPECT_EQ(snapshot(home_), before);

    // The chosen file itself, also spelled through another path to its folder.
    const fs::path chosen = picked / "sub" / "chosen.json";
    // The text differs from the allowed one but leads to the same file, whereas the refused
    // spelling with ".." led to picked/chosen.json.
    const std::string respelled = (picked / "sub" / ".." / "sub" / "chosen.json").string();
    EXPECT_EQ(run({"export_data", {{"path", chosen.string()}}, {}}).text, "Data exported to " + chosen.string());
    EXPECT_EQ(read(chosen), "[1]");
    std::ofstream(chosen, std::ios::trunc) << "[2]";
    EXPECT_EQ(run({"import_data", {{"path", respelled}}, {}}).text, "Data imported successfully");
    EXPECT_EQ(read(data_), "[2]");
}

TEST_F(CommandsTest, AChosenPathIsStillNeverTheDataFileItself) {
    ASSERT_TRUE(run({"save_app_data", {{"data", "[1]"}}, {}}).ok);
    // The path is allowed on purpose, so the refusal comes from a separate rule with its own
    // message instead of "Path not allowed".
    allowed_.add(data_.string());
    auto before = snapshot(home_);
    EXPECT_EQ(run({"export_data", {{"path", data_.string()}}, {}}).text,
              "Failed to export: the path is the data file itself");
    EXPECT_EQ(snapshot(home_), before);
}

}  // namespace
