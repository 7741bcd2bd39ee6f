/*
 * Checks replaceFileAtomically and readWholeFile in a scratch folder under $XDG_CONFIG_HOME. The
 * tests cover several cases: content, mode and symbolic links survive a replace; refused or failed
 * writes leave the folder unchanged; reads tell missing, non-regular and oversized files apart;
 * and leftover temporary files go only when the pid in their name has ended. Tests that could
 * block, be killed or hit a resource limit fork a child for the risky part, and the parent checks
 * the result. Afterwards entries() and names() show that nothing extra was left.
 */
#include "base/AtomicFile.h"

#include "base/FileSizeSignal.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vornik;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    // The folder is created but never emptied, so the exact counts from entries() and names() hold
    // only when each run starts with an empty $XDG_CONFIG_HOME, as the assertion message expects.
    void SetUp() override {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        ASSERT_NE(config, nullptr) << "tests run under the isolating wrapper";
        folder_ = std::filesystem::path(config) / "atomic";
        std::filesystem::create_directories(folder_);
    }
    // Counts every entry directly in the folder, files, links and subfolders alike, without
    // recursing; in the first test 2 means the target plus its symlink.
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_),
                                                      std::filesystem::directory_iterator()));
    }
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            found.insert(entry.path().filename().string());
        return found;
    }
    std::filesystem::path folder_;
};

// The pid of a process that has ended and been reaped.
pid_t endedProcess() {
    // The child exits at once and waitpid reaps it, so the returned pid names no live process
    // unless the kernel reuses it; the stale-file test needs such a pid.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Writing through link.ini must replace the target config.ini, not the link, and keep its 0640
// mode. The embedded NUL in the 7-byte content checks that bytes are written by length, not as a C
// string.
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
    // Neither a missing parent folder nor a target that is a directory can be replaced; the final
    // count of 1 is just "a folder", so no temporary file survives either attempt.
    EXPECT_FALSE(replaceFileAtomically(folder_ / "missing" / "config.ini", "x"));
    std::filesystem::create_directory(folder_ / "a folder");
    EXPECT_FALSE(replaceFileAtomically(folder_ / "a folder", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "a folder"));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, ReadsReportWhatTheyFound) {
    EXPECT_EQ(readWholeFile(folder_ / "none").status, WholeFileStatus::Missing);
    // Reading the folder itself is Unreadable, not Missing. 100 bytes against a limit of 99 is
    // TooLarge while a limit of 100 reads all of it, so the limit is inclusive.
    EXPECT_EQ(readWholeFile(folder_).status, WholeFileStatus::Unreadable);
    ASSERT_TRUE(replaceFileAtomically(folder_ / "big", std::string(100, 'x')));
    EXPECT_EQ(readWholeFile(folder_ / "big", 99).status, WholeFileStatus::TooLarge);
    EXPECT_EQ(readWholeFile(folder_ / "big", 100).bytes.size(), 100u);
}

// A FIFO, a link to it and a link to /dev/null must all read as Unreadable and be refused as
// targets, so no read stalls on a FIFO and no device or FIFO is swapped for a regular file.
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

    // After the refused writes, lstat still sees a FIFO and both links are still links; the count
    // of 3 shows no temporary file was created beside them.
    for (const auto& path : paths)
        EXPECT_FALSE(replaceFileAtomically(path, "x")) << path;
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(linkedFifo));
    EXPECT_TRUE(std::filesystem::is_symlink(linkedDevice));
    EXPECT_EQ(entries(), 3u);
}

// A temporary file counts as stale only when its name has exactly the writer form and the pid in
// it has ended. Each kept name differs from that form in one way (prefix, dot, separator, empty or
// extended suffix), so a looser match would remove one of them.
TEST_F(AtomicFileTest, WritingRemovesTheTemporaryFilesOfEndedWritersOnly) {
    const std::string ended = std::to_string(endedProcess());
    const std::string live = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    // Both the long suffix and a one-digit suffix count as stale once the pid has ended; each file
    // holds 1000 bytes, so removal is not limited to empty files.
    const std::string stale[] = {
        ".vornik-tmp-" + ended + "-00c0ffee00c0ffee",
        ".vornik-tmp-" + ended + "-1",
    };
    const std::string kept[] = {
        ".vornik-tmp-" + live + "-00c0ffee00c0ffee",   // a write of this process
        ".vornik-tmp-" + parent + "-00c0ffee00c0ffee", // a write of another live process
        ".vornik-tmp-" + ended + "-1.bak",             // not a name we give
        ".vornik-tmp-" + ended + "-",
        ".vornik-tmp-x" + ended + "-1",
        "vornik-tmp-" + ended + "-1",
        ".config.ini.tmp-" + ended + "-0",
        "config.ini",
    };
    for (const auto& name : stale)
        std::ofstream(folder_ / name) << std::string(1000, 'x');
    for (const auto& name : kept)
        std::ofstream(folder_ / name) << "mine";
    // A directory with a stale-looking name stays, so only regular files are removed.
    const std::string folderLike = ".vornik-tmp-" + ended + "-2";
    std::filesystem::create_directory(folder_ / folderLike);

    ASSERT_TRUE(replaceFileAtomically(folder_ / "config.ini", "new"));
    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert(folderLike);
    EXPECT_EQ(names(), expected);
    // kept[0] belongs to this still-running process, so its content is untouched.
    EXPECT_EQ(readWholeFile(folder_ / kept[0]).bytes, "mine");
    EXPECT_EQ(readWholeFile(folder_ / "config.ini").bytes, "new");
}

// The child ignores the file-size signal and caps file size at 4096 bytes, so the 100000-byte
// write fails with an error instead of killing the process. Exit 0 means the write reported
// failure, and the parent then finds the old content and no temporary file.
TEST_F(AtomicFileTest, AWritePastTheFileSizeLimitFailsAndKeepsTheOldFile) {
    const auto file = folder_ / "Profile 0.ini";
    ASSERT_TRUE(replaceFileAtomically(file, "old"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ignoreFileSizeSignal();
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(replaceFileAtomically(file, std::string(100000, 'x')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "the write succeeded";
    EXPECT_EQ(readWholeFile(file).bytes, "old");
    EXPECT_EQ(entries(), 1u);
}

} // namespace

// Each of 160 rounds forks a writer that alternates two 630 KiB contents without pause, kills it
// after 500 to 4499 microseconds (500 + rand() % 4000), and requires a whole read. The fixed seed
// repeats the same delays on every run.
TEST_F(AtomicFileTest, AWriterKilledAtAnyMomentLeavesAWholeFileAndNoLeftoversForLong) {
    // Two whole contents the size of a large profile file; the writer swaps
    // them as fast as it can and is killed at a random moment, many times.
    const auto path = folder_ / "Profile 1.ini";
    const std::string first(630 * 1024, 'a');
    const std::string second(630 * 1024, 'b');
    ASSERT_TRUE(replaceFileAtomically(path, first));
    std::srand(20261212);
    constexpr int kKills = 160;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            for (bool swap = false;; swap = !swap)
                (void)replaceFileAtomically(path, swap ? second : first);
        }
        ::usleep(static_cast<useconds_t>(500 + std::rand() % 4000));
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);

        const WholeFile file = readWholeFile(path);
        ASSERT_EQ(file.status, WholeFileStatus::Read) << "after kill " << kill;
        ASSERT_TRUE(file.bytes == first || file.bytes == second) << "torn after kill " << kill;
    }
    // The next write takes away what the killed writers left, and only that.
    ASSERT_TRUE(replaceFileAtomically(path, second));
    // Only the target is listed, so this one write removed the temporary files of all 160 killed
    // writers.
    EXPECT_EQ(names(), (std::set<std::string>{"Profile 1.ini"}));
    EXPECT_EQ(readWholeFile(path).bytes, second);
}
