#include "CommandSystem.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

std::atomic<int>* StopSignal = nullptr;

void NoteStop(int Signal) {
    *StopSignal = Signal;
}

} // namespace

std::string HostName() {
    char Name[256] = {};
    return gethostname(Name, sizeof Name - 1) == 0 ? Name : "";
}

bool MayWrite(const std::string& Path) {
    return access(Path.c_str(), W_OK) == 0;
}

std::string MakeTemporaryFolder() {
    const char* Temp = std::getenv("TMPDIR");
    std::string Pattern = std::string(Temp && *Temp ? Temp : "/tmp") + "/korvalin-convert-XXXXXX";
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
    std::signal(SIGPIPE, SIG_IGN);
}

int TerminalColumns() {
    winsize Terminal{};
    return isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &Terminal) == 0
               ? std::max<int>(Terminal.ws_col, 40)
               : 0;
}
