#include "ConversionRecord.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

void AppendRecordLine(const std::string& RecordFile, const std::string& Line) {
    // Only a regular file of this name: never through a link, never held by a pipe.
    const int File =
        open(RecordFile.c_str(),
             O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (File < 0)
        throw std::system_error(errno, std::generic_category(), "cannot open " + RecordFile);
    struct stat Info {};
    if (fstat(File, &Info) != 0 || !S_ISREG(Info.st_mode)) {
        close(File);
        throw std::system_error(EINVAL, std::generic_category(),
                                "cannot write " + RecordFile + ": not a regular file");
    }
    const std::string Text = Line + "\n";
    int Error = 0;
    while (flock(File, LOCK_EX) != 0 && (Error = errno) == EINTR)
        Error = 0;
    const off_t Before = Error == 0 ? lseek(File, 0, SEEK_END) : -1;
    for (size_t Written = 0; Error == 0 && Written < Text.size();) {
        const ssize_t Count = write(File, Text.data() + Written, Text.size() - Written);
        if (Count < 0 && errno != EINTR)
            Error = errno;
        Written += Count > 0 ? static_cast<size_t>(Count) : 0;
    }
    // Takes back a line written in part, so that the next one starts a line of its own.
    if (Error != 0 && Before >= 0 && ftruncate(File, Before) != 0)
        Error = errno;
    close(File); // releases the lock
    if (Error != 0)
        throw std::system_error(Error, std::generic_category(), "cannot write " + RecordFile);
}
