// The command table: bad requests are refused before anything runs; good ones reach the store.
#include <gtest/gtest.h>
#include <glib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "commands.h"
#include "store.h"

namespace {

namespace fs = std::filesystem;
using brassnote::dispatch;
using brassnote::Request;
using brassnote::Result;
using brassnote::Store;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        files[e.path().string()] = e.is_regular_file() ? read(e.path()) : "<dir>";
    return files;
}

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gchar* dir = g_dir_make_tmp("brassnote-commands-XXXXXX", nullptr);
        ASSERT_NE(dir, nullptr);
        home_ = dir;
        g_free(dir);
        data_ = home_ / "com.brassnote.Brassnote" / "brassnote_data.json";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }

    Result run(Request request) { return dispatch(Store(home_.string()), request); }

    fs::path home_, data_;
};

struct BadRequest {
    Request request;
    std::string rejection;
};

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
        EXPECT_TRUE(fs::is_empty(home_)) << bad.request.command;  // not even the folder
    }
}

TEST_F(CommandsTest, BadRequestsChangeNothingOnDisk) {
    ASSERT_TRUE(run({"save_app_data", {{"data", "[1]"}}, {}}).ok);
    ASSERT_TRUE(run({"save_app_data", {{"data", "[2]"}}, {}}).ok);
    auto before = snapshot(home_);
    for (const BadRequest& bad : bad_requests) {
        EXPECT_EQ(run(bad.request).text, bad.rejection);
        EXPECT_EQ(snapshot(home_), before) << bad.request.command;
    }
}

TEST_F(CommandsTest, AHugeUnknownNameIsNotEchoedWhole) {
    Result r = run({std::string(4 << 20, 'x'), {}, {}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Unknown command: " + std::string(64, 'x') + "…");

    Result bytes = run({"\xff\xfe", {}, {}});  // not UTF-8: echoed as replacement characters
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

    Result invalid = run({"save_app_data", {{"data", "{"}}, {}});
    EXPECT_FALSE(invalid.ok);
    EXPECT_EQ(invalid.text, "Invalid JSON: EOF while parsing an object at line 1 column 1");

    Result location = run({"get_data_location", {}, {}});
    EXPECT_TRUE(location.ok);
    EXPECT_EQ(location.text, (home_ / "com.brassnote.Brassnote").string());

    fs::path out = home_ / "out.json";
    Result exported = run({"export_data", {{"path", out.string()}}, {}});
    EXPECT_TRUE(exported.ok);
    EXPECT_EQ(exported.text, "Data exported to " + out.string());
    EXPECT_EQ(read(out), "[1,2,3]");

    std::ofstream(home_ / "in.json", std::ios::binary) << "[1,2]";
    Result imported = run({"import_data", {{"path", (home_ / "in.json").string()}}, {}});
    EXPECT_TRUE(imported.ok);
    EXPECT_EQ(imported.text, "Data imported successfully");
    EXPECT_EQ(read(data_), "[1,2]");
}

TEST_F(CommandsTest, PathsFromOutsideMustBeAbsolute) {
    ASSERT_TRUE(run({"save_app_data", {{"data", "[1]"}}, {}}).ok);
    auto before = snapshot(home_);
    EXPECT_EQ(run({"export_data", {{"path", "out.json"}}, {}}).text,
              "Failed to export: the path must be absolute");
    EXPECT_EQ(run({"import_data", {{"path", "../in.json"}}, {}}).text,
              "Failed to read file: the path must be absolute");
    EXPECT_EQ(run({"export_data", {{"path", data_.string()}}, {}}).text,
              "Failed to export: the path is the data file itself");
    EXPECT_EQ(snapshot(home_), before);
}

}  // namespace
