/*
 * Checks the helpers used for the program's own files. ReplaceFileContent rewrites a file whole,
 * keeps an existing file's permissions, leaves no temporary file behind, and leaves the old
 * content intact when the write fails. ReadOwnFile and AppendOwnFile refuse anything at the name
 * that is not a regular file. Writes fail with EFCreateError and reads with EFOpenError, each with
 * the reason at the end of its message, while AppendOwnFile returns its reason as text. Some cases
 * change the umask, a file-size limit, the SIGXFSZ handler or, in a forked child, the user, and
 * undo or confine each change before checking.
 */
#include "Errors.h"
#include "FileSystem.h"
#include "ResourceLimit.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Names in the folder other than the given file: left-over temporary files.
std::vector<std::string> StrayFiles(const TTempFolder& Temp, const std::string& Keep) {
    std::vector<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Temp.Folder()))
        if (Entry.path().filename() != Keep)
            Names.push_back(Entry.path().filename().string());
    return Names;
}

TEST(SafeWrite, ReplacesContentAndKeepsPermissions) {
    TTempFolder Temp;
    const std::string Path = Temp.Write("a.ini", "old");
    fs::permissions(Path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // CR LF line ends must come back byte for byte.
    ReplaceFileContent(Path, "new\r\n");
    EXPECT_EQ(Temp.Read("a.ini"), "new\r\n");
    EXPECT_EQ(fs::status(Path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(StrayFiles(Temp, "a.ini").empty());
}

TEST(SafeWrite, NewFileGetsTheUsualPermissions) {
    TTempFolder Temp;
    // The umask of 027 is set only around the call, so the new file's 0640 is the usual 0666
    // creation mode with group write and all other bits masked off.
    const mode_t Mask = umask(027);
    ReplaceFileContent(Temp.Path("new.ini"), "x");
    umask(Mask);
    struct stat Info {};
    ASSERT_EQ(stat(Temp.Path("new.ini").c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0640u);
}

TEST(SafeWrite, FailedWriteLeavesOldFileExactlyAsItWas) {
    TTempFolder Temp;
    const std::string Old(100, 'o');
    const std::string Path = Temp.Write("a.ini", Old);
    // A file-size limit makes the write fail half-way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    {
        // With SIGXFSZ ignored, going past RLIMIT_FSIZE makes the write fail with EFBIG instead of
        // killing the process. The 5000-byte write passes the 1000-byte limit, which holds only
        // inside this block.
        TScopedResourceLimit SmallFiles(RLIMIT_FSIZE, 1000);
        try {
            ReplaceFileContent(Path, std::string(5000, 'n'));
            ADD_FAILURE() << "the write must fail";
        } catch (const EFCreateError& Error) {
            // The message quotes the path and ends with the system's text for EFBIG.
            EXPECT_EQ(std::string(Error.what()),
                      "Cannot create file \"" + Path + "\". File too large");
        }
    }
    std::signal(SIGXFSZ, SIG_DFL);
    // The old 100 bytes survive, and no partial temporary file remains.
    EXPECT_EQ(Temp.Read("a.ini"), Old);
    EXPECT_TRUE(StrayFiles(Temp, "a.ini").empty());
}

// The program's own files (settings, profiles, log, journal) are only ever
// regular files of their own name: anything else at the name is refused at
// once with its reason, and what it leads to stays untouched.
TEST(SafeWrite, OwnFilesRefuseLinksPipesDevicesAndFolders) {
    TTempFolder Temp;
    const std::string Elsewhere = Temp.Write("elsewhere.txt", "someone's");
    ASSERT_EQ(mkfifo(Temp.Path("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", Temp.Path("zero"));
    fs::create_symlink(Elsewhere, Temp.Path("link"));
    fs::create_symlink(Temp.Path("nowhere"), Temp.Path("dangling"));
    fs::create_directory(Temp.Path("folder"));
    // Each name is paired with the ending its refusal must carry. Every link counts as a link
    // whatever it points to, even nothing.
    const std::pair<const char*, const char*> Cases[] = {
        {"fifo", "It is not a regular file"}, {"zero", "It is a symbolic link"},
        {"link", "It is a symbolic link"},    {"dangling", "It is a symbolic link"},
        {"folder", "It is a folder"},
    };
    for (const auto& [Name, Reason] : Cases) {
        const std::string Path = Temp.Path(Name);
        // All three helpers are tried on each name: the write must throw EFCreateError, the read
        // must throw EFOpenError, and the append must return the reason.
        EXPECT_THAT([&] { ReplaceFileContent(Path, "new"); },
                    testing::ThrowsMessage<EFCreateError>(testing::EndsWith(Reason)));
        EXPECT_THAT([&] { ReadOwnFile(Path, 1 << 20); },
                    testing::ThrowsMessage<EFOpenError>(testing::EndsWith(Reason)));
        EXPECT_EQ(AppendOwnFile(Path, "line\n"), Reason);
    }
    // The linked file's content and the dangling link's missing target show that no link was
    // followed.
    EXPECT_EQ(Temp.Read("elsewhere.txt"), "someone's");
    EXPECT_FALSE(fs::exists(Temp.Path("nowhere")));
    // ReadOwnFile takes a size cap, so the 9-byte file read with a cap of 4 is refused as too
    // large.
    EXPECT_THAT([&] { ReadOwnFile(Elsewhere, 4); },
                testing::ThrowsMessage<EFOpenError>(testing::EndsWith("File too large")));
}

// Runs Body in a child process of an ordinary user (nobody, when the test runs
// as the superuser), so that permissions apply; true when Body returned true.
bool AsOrdinaryUser(const std::function<bool()>& Body) {
    const pid_t Child = fork();
    if (Child == 0) {
        // A child that is not root runs Body as it is. Exit status 0 comes only when the switch
        // worked and Body returned true, and _exit skips the exit handlers and buffers the child
        // shares with the parent test process.
        const bool Dropped = geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
        _exit(Dropped && Body() ? 0 : 1);
    }
    int Status = 0;
    // A failed fork, a wait error, death by a signal or a nonzero exit all count as false.
    return Child > 0 && waitpid(Child, &Status, 0) == Child && WIFEXITED(Status) &&
           WEXITSTATUS(Status) == 0;
}

TEST(SafeWrite, FolderThatTakesNoNewFileStillLetsItsFilesBeRewritten) {
    TTempFolder Temp;
    fs::create_directory(Temp.Path("Config"));
    const std::string Writable = Temp.Write("Config/a.ini", "old");
    const std::string ReadOnly = Temp.Write("Config/b.ini", "old");
    fs::permissions(Writable, fs::perms(0666));
    fs::permissions(ReadOnly, fs::perms(0444));
    // Config at 0555 takes no new file, while its outer folder at 0755 lets the ordinary user
    // reach it.
    fs::permissions(Temp.Path("Config"), fs::perms(0555)); // takes no new file
    fs::permissions(Temp.Folder(), fs::perms(0755));
    // Body returns true only when the writable file is rewritten and the read-only one throws.
    EXPECT_TRUE(AsOrdinaryUser([&] {
        ReplaceFileContent(Writable, "new\r\n");
        try {
            ReplaceFileContent(ReadOnly, "new");
            return false;
        } catch (const EFCreateError&) {
            return true;
        }
    }));
    EXPECT_EQ(Temp.Read("Config/a.ini"), "new\r\n");
    EXPECT_EQ(Temp.Read("Config/b.ini"), "old");
    // The rewritten file keeps its 0666 mode.
    EXPECT_EQ(fs::status(Writable).permissions(), fs::perms(0666));
}

TEST(SafeWrite, FolderInPlaceOfFileIsRefused) {
    TTempFolder Temp;
    fs::create_directory(Temp.Path("a.ini"));
    // The refused folder is still a folder afterwards.
    EXPECT_THROW(ReplaceFileContent(Temp.Path("a.ini"), "x"), EFCreateError);
    EXPECT_TRUE(fs::is_directory(Temp.Path("a.ini")));
}

} // namespace
