#include "base/AtomicFile.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vornik;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        ASSERT_NE(config, nullptr) << "tests run under the isolating wrapper";
        folder_ = std::filesystem::path(config) / "atomic";
        std::filesystem::create_directories(folder_);
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_),
                                                      std::filesystem::directory_iterator()));
    }
    std::filesystem::path folder_;
};

TEST_F(AtomicFileTest, ReplacesContentKeepingModeAndLinks) {
    const auto file = folder_ / "config.ini";
    ASSERT_TRUE(replaceFileAtomically(file, "first"));
    ::chmod(file.c_str(), 0640);
    std::filesystem::create_symlink(file, folder_ / "link.ini");

    ASSERT_TRUE(replaceFileAtomically(folder_ / "link.ini", std::string("sec\0ond", 7)));
    const WholeFile read = readWholeFile(file);
    EXPECT_EQ(read.status, WholeFileStatus::Read);
    EXPECT_EQ(read.bytes, std::string("sec\0ond", 7));
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.ini"));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), 2u); // no temporary file left behind
}

TEST_F(AtomicFileTest, FailuresLeaveNothingBehind) {
    EXPECT_FALSE(replaceFileAtomically(folder_ / "missing" / "config.ini", "x"));
    std::filesystem::create_directory(folder_ / "a folder");
    EXPECT_FALSE(replaceFileAtomically(folder_ / "a folder", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "a folder"));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, ReadsReportWhatTheyFound) {
    EXPECT_EQ(readWholeFile(folder_ / "none").status, WholeFileStatus::Missing);
    EXPECT_EQ(readWholeFile(folder_).status, WholeFileStatus::Unreadable);
    ASSERT_TRUE(replaceFileAtomically(folder_ / "big", std::string(100, 'x')));
    EXPECT_EQ(readWholeFile(folder_ / "big", 99).status, WholeFileStatus::TooLarge);
    EXPECT_EQ(readWholeFile(folder_ / "big", 100).bytes.size(), 100u);
}

TEST_F(AtomicFileTest, NonRegularFilesAreUnreadableAndNeverReplaced) {
    const auto fifo = folder_ / "config.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto linkedFifo = folder_ / "linked.ini";
    std::filesystem::create_symlink(fifo, linkedFifo);
    const auto linkedDevice = folder_ / "device.ini";
    std::filesystem::create_symlink("/dev/null", linkedDevice);
    const std::filesystem::path paths[] = {fifo, linkedFifo, linkedDevice};

    // Read in a child with a watchdog: a read that blocks fails the test
    // instead of hanging it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10);
        int unreadable = 0;
        for (const auto& path : paths)
            unreadable += readWholeFile(path).status == WholeFileStatus::Unreadable ? 1 : 0;
        ::_exit(unreadable == 3 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "blocked until the watchdog" : "read as something else");

    for (const auto& path : paths)
        EXPECT_FALSE(replaceFileAtomically(path, "x")) << path;
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(linkedFifo));
    EXPECT_TRUE(std::filesystem::is_symlink(linkedDevice));
    EXPECT_EQ(entries(), 3u);
}

} // namespace
