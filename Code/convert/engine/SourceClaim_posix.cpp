#include "SourceClaim.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the open file is still the one of that name: a holder that let go
// removes the name, and a run that locked the file it had opened just before
// holds nothing.
bool StillNamed(int Handle, const std::string& File) {
    struct stat Opened {
    }, Named{};
    return fstat(Handle, &Opened) == 0 && lstat(File.c_str(), &Named) == 0 &&
           Opened.st_dev == Named.st_dev && Opened.st_ino == Named.st_ino;
}

} // namespace

TSourceClaim::TSourceClaim(const std::string& OutputFolder, const std::string& Key)
    : File(FileOf(OutputFolder, Key)) {
    for (;;) {
        // Read only: a lock needs no more, and another user's claim locks too.
        Handle = open(File.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (Handle < 0)
            return;
        if (flock(Handle, LOCK_EX | LOCK_NB) != 0) {
            const bool Held = errno == EWOULDBLOCK;
            const bool LetGo = Held && !StillNamed(Handle, File); // by a holder that just ended
            close(Handle);
            Handle = -1;
            if (LetGo)
                continue;
            Claimed = Held ? TState::HeldByAnother : TState::Unavailable;
            return;
        }
        if (StillNamed(Handle, File)) {
            Claimed = TState::Held;
            return;
        }
        close(Handle);
    }
}

TSourceClaim::~TSourceClaim() {
    if (Handle < 0)
        return;
    unlink(File.c_str()); // before the lock goes, so that no one locks a removed file
    close(Handle);
}
