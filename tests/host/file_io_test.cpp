// Writing all bytes and describing OS errors: a write the system takes in pieces still
// writes everything in order, and a failing write reports its own error number.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "file_io.h"

namespace {

using brassnote::Fd;
using brassnote::os_error;
using brassnote::write_all;

// A pipe holds far less than this, so the writer gets partial writes while the reader drains it.
TEST(WriteAll, WritesEverythingInOrderThroughPartialWrites) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    Fd read_end(ends[0]), write_end(ends[1]);
    std::string text;
    for (int i = 0; text.size() < (std::size_t{4} << 20); ++i) text += std::to_string(i) + ',';

    std::string received;
    std::thread reader([&] {
        char buffer[7919];  // an odd size, so that reads and writes never line up
        for (ssize_t n; (n = read(read_end.get(), buffer, sizeof buffer)) > 0;) received.append(buffer, n);
    });
    const int err = write_all(write_end.get(), text);
    write_end.close();
    reader.join();

    EXPECT_EQ(err, 0);
    EXPECT_TRUE(received == text) << "received " << received.size() << " of " << text.size() << " bytes";
}

TEST(WriteAll, ReportsTheErrorOfTheWriteThatFailed) {
    Fd full(open("/dev/full", O_WRONLY | O_CLOEXEC));
    if (!full.ok()) GTEST_SKIP() << "no /dev/full here";
    errno = 0;
    EXPECT_EQ(write_all(full.get(), "some text"), ENOSPC);

    Fd read_only(open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(read_only.ok());
    EXPECT_EQ(write_all(read_only.get(), "x"), EBADF);
    EXPECT_EQ(write_all(read_only.get(), ""), 0) << "nothing to write is no error";
}

TEST(OsError, DescribesAnErrorNumberInWords) {
    EXPECT_EQ(os_error(ENOSPC), "No space left on device");
    EXPECT_EQ(os_error(ENOENT), "No such file or directory");
}

}  // namespace
