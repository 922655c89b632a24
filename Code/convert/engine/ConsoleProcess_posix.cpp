/*
 * Runs a console program as a child in a new session and talks to it through two pipes: one feeds
 * its standard input, the other collects both its standard output and its error output. Start
 * resolves the command line and makes both pipes close-on-exec. It spawns through TSpawnSetup and
 * keeps only this side's ends, InputWrite and OutputRead, plus a process descriptor in
 * ChildHandle. IsRunning is the only method that reaps the child and sets Ended and EndCode;
 * WaitForEnd and WaitForOutput only pause, so callers follow them with IsRunning. EndGroup kills
 * the child's whole process group, and CloseAll or the destructor releases the descriptors.
 */
#include "ConsoleProcess.h"

#include "CommandLine.h"
#include "EvcContract.h"
#include "Processes.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Setting the descriptor to -1 after closing makes a second call harmless, so CloseAll can run
// after a failed Start and again from the destructor.
void CloseFd(int& Fd) {
    if (Fd >= 0)
        close(Fd);
    Fd = -1;
}

// The spawn settings of a console child: new session, the pipes as its
// standard handles, the working folder, nothing else inherited.
struct TSpawnSetup {
    posix_spawn_file_actions_t Actions;
    posix_spawnattr_t Attributes;
    // Input is the pipe's read end and Output its write end. Output is duplicated onto both 1 and
    // 2, so error text arrives mixed into the same stream as normal output. The duplicates do not
    // carry close-on-exec, which is how the O_CLOEXEC pipe ends still reach the child as 0 to 2.
    // Closing everything from 3 up drops any other descriptor the child would inherit.
    TSpawnSetup(int Input, int Output, const std::string& Folder) {
        posix_spawn_file_actions_init(&Actions);
        posix_spawn_file_actions_adddup2(&Actions, Input, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&Actions, Output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&Actions, Output, STDERR_FILENO);
        posix_spawn_file_actions_addclosefrom_np(&Actions, STDERR_FILENO + 1);
        if (!Folder.empty())
            posix_spawn_file_actions_addchdir_np(&Actions, Folder.c_str());
        posix_spawnattr_init(&Attributes);
        sigset_t Default;
        sigfillset(&Default);
        // All signals go back to their default actions and the mask is emptied, so ignored or
        // blocked signals of this process do not carry over. SETSID makes the child the leader of
        // a new session and process group, which EndGroup's negative pid relies on.
        posix_spawnattr_setsigdefault(&Attributes, &Default);
        sigset_t None;
        sigemptyset(&None);
        posix_spawnattr_setsigmask(&Attributes, &None);
        posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF |
                                                  POSIX_SPAWN_SETSIGMASK);
    }
    ~TSpawnSetup() {
        posix_spawn_file_actions_destroy(&Actions);
        posix_spawnattr_destroy(&Attributes);
    }
};

// This program's environment, and the word that has the encoder end with it:
// its standard input is the pipe this side holds open until it ends.
std::vector<char*> EnvironmentOfChild() {
    // The string is static because the vector holds only a pointer into it, and that pointer must
    // outlive this call.
    static std::string EndWithUs = std::string(evc::EndWithStarterVariable) + "=1";
    std::vector<char*> Environment;
    for (char** Entry = environ; *Entry; ++Entry)
        Environment.push_back(*Entry);
    Environment.push_back(EndWithUs.data());
    Environment.push_back(nullptr);
    return Environment;
}

} // namespace

TConsoleProcess::~TConsoleProcess() {
    CloseAll();
}

void TConsoleProcess::CloseAll() {
    CloseFd(InputWrite);
    CloseFd(OutputRead);
    CloseFd(ChildHandle);
}

bool TConsoleProcess::Start(const std::string& CommandLine, const std::string& WorkingFolder) {
    // An empty result means no executable was found; no pipes are made then.
    std::vector<std::string> Words = ResolveCommandLine(CommandLine, &IsExecutableFile);
    if (Words.empty())
        return false;
    int Input[2], Output[2];
    if (pipe2(Input, O_CLOEXEC) != 0)
        return false;
    if (pipe2(Output, O_CLOEXEC) != 0) {
        close(Input[0]);
        close(Input[1]);
        return false;
    }
    std::vector<char*> Argv;
    for (std::string& Word : Words)
        Argv.push_back(Word.data());
    Argv.push_back(nullptr);

    pid_t Pid = 0;
    const TSpawnSetup Setup(Input[0], Output[1], WorkingFolder);
    // posix_spawn does no PATH search, so Argv[0] must already be a usable path. The environment
    // vector is a temporary that lives until the end of this full expression, which covers the
    // call.
    const bool Started = posix_spawn(&Pid, Argv[0], &Setup.Actions, &Setup.Attributes, Argv.data(),
                                     EnvironmentOfChild().data()) == 0;
    // The child's ends are closed here whether or not the spawn worked. If Output[1] stayed open
    // in this process, reads would never see end of file after the child exits.
    close(Input[0]);
    close(Output[1]);
    InputWrite = Input[1];
    OutputRead = Output[0];
    if (!Started) {
        CloseAll();
        return false;
    }
    Child = Pid;
    // When the kernel has no pidfd_open, this gives -1, and WaitForEnd falls back to a plain
    // sleep.
    ChildHandle = static_cast<int>(syscall(SYS_pidfd_open, Pid, 0));
    return true;
}

bool TConsoleProcess::IsRunning() {
    if (Child != 0 && !Ended) {
        int Status = 0;
        const pid_t Result = waitpid(static_cast<pid_t>(Child), &Status, WNOHANG);
        // A reaped child ends the run, and so does any error other than EINTR, such as ECHILD; in
        // that case EndCode keeps its earlier value. A child killed by signal 9 reports 128 + 9 =
        // 137.
        Ended = Result != 0 && !(Result < 0 && errno == EINTR);
        if (Result > 0)
            EndCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    }
    return Child != 0 && !Ended;
}

void TConsoleProcess::EndGroup() const {
    if (Child != 0)
        kill(static_cast<pid_t>(-Child), SIGKILL);
}

size_t TConsoleProcess::BytesWaiting() const {
    int Waiting = 0;
    // FIONREAD counts the bytes already in the pipe without consuming them; a closed descriptor or
    // a failed call reports 0.
    if (OutputRead < 0 || ioctl(OutputRead, FIONREAD, &Waiting) != 0 || Waiting < 0)
        return 0;
    return static_cast<size_t>(Waiting);
}

std::string TConsoleProcess::Read(size_t MaxBytes) {
    std::string Text(MaxBytes, '\0');
    // The pipe is blocking, so this waits until data arrives or every writer is gone. End of file
    // and an error both give an empty string.
    const ssize_t Count = OutputRead < 0 ? -1 : read(OutputRead, Text.data(), MaxBytes);
    Text.resize(Count > 0 ? static_cast<size_t>(Count) : 0);
    return Text;
}

void TConsoleProcess::WaitForOutput(int Milliseconds) const {
    pollfd Pipe{OutputRead, POLLIN, 0};
    // A timeout (0) or an error (negative) returns at once. Only a hang-up without data adds the
    // sleep, which keeps a caller's loop from spinning.
    const int Ready = poll(&Pipe, 1, Milliseconds);
    // A pipe whose writers are gone reports ready without data: wait anyway.
    if (Ready > 0 && !(Pipe.revents & POLLIN))
        std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

void TConsoleProcess::WaitForEnd(int Milliseconds) const {
    if (Ended)
        return;
    if (ChildHandle < 0) { // a kernel without process handles: the plain pause
        std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
        return;
    }
    // This only waits; Ended is left unchanged until IsRunning reaps the child.
    pollfd Handle{ChildHandle, POLLIN, 0}; // readable once the child has ended
    poll(&Handle, 1, Milliseconds);
}
