// Where the socket of a second start lives: in the user's runtime folder, or a private folder
// of its own, never in the data folder, and one for each data folder.
#include <gtest/gtest.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "instance_socket.h"

namespace {

namespace fs = std::filesystem;
using brassnote::instance_socket_path;
using brassnote::RuntimeFolders;

class InstanceSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        gchar* dir = g_dir_make_tmp("brassnote-socket-XXXXXX", nullptr);
        ASSERT_NE(dir, nullptr);
        root_ = dir;
        g_free(dir);
        runtime_ = folder("runtime", 0700);
        tmp_ = folder("tmp", 01777);
        data_ = folder("data/com.brassnote.Brassnote", 0755);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path folder(const std::string& name, mode_t mode) {
        fs::path p = root_ / name;
        fs::create_directories(p);
        ::chmod(p.c_str(), mode);
        return p;
    }

    static mode_t mode_of(const fs::path& p) {
        struct stat st;
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    fs::path root_, runtime_, tmp_, data_;
};

TEST_F(InstanceSocketTest, TheSocketGoesToTheRuntimeFolderInAPrivateFolderOfItsOwn) {
    auto path = instance_socket_path(data_.string(), {runtime_.string(), tmp_.string()});
    ASSERT_TRUE(path.ok) << path.text;
    const fs::path socket(path.text);
    EXPECT_EQ(socket.parent_path(), runtime_ / "com.brassnote.Brassnote");
    EXPECT_EQ(socket.extension(), ".socket");
    EXPECT_EQ(mode_of(socket.parent_path()), 0700u);
    // Nothing is made in the data folder, nor in the fallback's folder.
    EXPECT_TRUE(fs::is_empty(data_));
    EXPECT_TRUE(fs::is_empty(tmp_));
}

TEST_F(InstanceSocketTest, WithoutAUsableRuntimeFolderAPrivateFolderOfTheUserIsMade) {
    fs::path others = folder("shared-runtime", 0755);
    const fs::path fallback = tmp_ / ("com.brassnote.Brassnote-" + std::to_string(::getuid()));
    struct Case {
        const char* what;
        std::string runtime_dir;
    } cases[] = {
        {"unset", ""},
        {"a relative path", "runtime"},
        {"a folder others may enter", others.string()},
        {"missing", (root_ / "gone").string()},
        {"too long a path for a socket", folder(std::string(90, 'r'), 0700).string()},
    };
    for (const auto& c : cases) {
        auto path = instance_socket_path(data_.string(), {c.runtime_dir, tmp_.string()});
        ASSERT_TRUE(path.ok) << c.what << ": " << path.text;
        EXPECT_EQ(fs::path(path.text).parent_path(), fallback) << c.what;
        EXPECT_EQ(mode_of(fallback), 0700u) << c.what;
    }
    EXPECT_TRUE(fs::is_empty(others));
}

TEST_F(InstanceSocketTest, AFallbackFolderThatIsNotPrivateIsRefused) {
    const fs::path fallback = tmp_ / ("com.brassnote.Brassnote-" + std::to_string(::getuid()));
    const RuntimeFolders no_runtime{"", tmp_.string()};

    // Another program (or user) made it open to others first.
    fs::create_directory(fallback);
    ::chmod(fallback.c_str(), 0777);
    auto opened = instance_socket_path(data_.string(), no_runtime);
    EXPECT_FALSE(opened.ok);
    EXPECT_NE(opened.text.find("may be entered by other users"), std::string::npos) << opened.text;

    // A link in its place, even to a private folder of this user's, is not followed.
    fs::remove(fallback);
    fs::create_directory_symlink(runtime_, fallback);
    auto linked = instance_socket_path(data_.string(), no_runtime);
    EXPECT_FALSE(linked.ok);
    EXPECT_NE(linked.text.find("is not a folder"), std::string::npos) << linked.text;
}

TEST_F(InstanceSocketTest, EachDataFolderHasASocketOfItsOwnWhateverItsSpelling) {
    const RuntimeFolders folders{runtime_.string(), tmp_.string()};
    fs::path other = folder("other/com.brassnote.Brassnote", 0755);
    fs::create_directory_symlink(data_, root_ / "linked");

    const std::string mine = instance_socket_path(data_.string(), folders).text;
    EXPECT_NE(instance_socket_path(other.string(), folders).text, mine);
    // The same folder through a link, or with a trailing "/." takes the same socket: a second
    // start on it must reach the first.
    EXPECT_EQ(instance_socket_path((root_ / "linked").string(), folders).text, mine);
    EXPECT_EQ(instance_socket_path(data_.string() + "/.", folders).text, mine);
}

}  // namespace
