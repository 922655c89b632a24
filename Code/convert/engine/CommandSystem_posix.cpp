#include "CommandSystem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<int>* StopSignal = nullptr;

void NoteStop(int Signal) {
    *StopSignal = Signal;
}

// "korvalin-convert-PID-XXXXXX": a run's folder, named after its process.
constexpr const char* FolderLead = "korvalin-convert-";

// What runs that were killed left in the temporary folder: folders of this
// form, of this user, whose process is gone. A process of the number that
// lives, whatever it is, keeps its folder.
void RemoveFoldersOfEndedRuns(const std::string& Folder) {
    std::error_code Error;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder, Error)) {
        const std::string Name = Entry.path().filename();
        struct stat Info {};
        if (!Name.starts_with(FolderLead) || lstat(Entry.path().c_str(), &Info) != 0 ||
            !S_ISDIR(Info.st_mode) || Info.st_uid != geteuid())
            continue;
        const std::string Number =
            Name.substr(std::strlen(FolderLead), Name.rfind('-') - std::strlen(FolderLead));
        if (Number.empty() || Number.size() > 9 ||
            !std::all_of(Number.begin(), Number.end(), ::isdigit))
            continue;
        if (kill(std::stoi(Number), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(Entry.path(), Error);
    }
}

} // namespace

std::string HostName() {
    char Name[256] = {};
    return gethostname(Name, sizeof Name - 1) == 0 ? Name : "";
}

std::string UserName() {
    const uid_t User = geteuid();
    passwd Entry{}, *Found = nullptr;
    char Buffer[4096];
    return getpwuid_r(User, &Entry, Buffer, sizeof Buffer, &Found) == 0 && Found
               ? Entry.pw_name
               : std::to_string(User);
}

bool MayWrite(const std::string& Path) {
    return access(Path.c_str(), W_OK) == 0;
}

std::string MakeTemporaryFolder() {
    const char* Temp = std::getenv("TMPDIR");
    const std::string Folder = std::string(Temp && *Temp ? Temp : "/tmp") + "/";
    RemoveFoldersOfEndedRuns(Folder);
    std::string Pattern = Folder + FolderLead + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(Pattern.data()))
        throw std::runtime_error("cannot make a temporary folder in " + Pattern);
    return Pattern + "/";
}

void NoteStopSignals(std::atomic<int>& Signal) {
    StopSignal = &Signal;
    struct sigaction Action {};
    Action.sa_handler = &NoteStop;
    Action.sa_flags = SA_RESTART; // the work goes on until the jobs see the signal
    sigemptyset(&Action.sa_mask);
    sigaction(SIGINT, &Action, nullptr);
    sigaction(SIGTERM, &Action, nullptr);
    sigaction(SIGHUP, &Action, nullptr); // the terminal closed, or the connection to it
    std::signal(SIGPIPE, SIG_IGN);
}

int TerminalColumns() {
    winsize Terminal{};
    return isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &Terminal) == 0
               ? std::max<int>(Terminal.ws_col, 40)
               : 0;
}
