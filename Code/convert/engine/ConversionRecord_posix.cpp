/*
 * Appends lines to the record and reads them back with POSIX calls. Both paths open the file
 * through OpenRegular, which accepts only a regular file reached without a symbolic link.
 * AppendRecordLine serialises writers with an exclusive flock and takes back a line that was only
 * partly written. ReadRecordLines streams from an offset and returns where the first incomplete
 * line starts, which callers pass back as From on their next read.
 */
#include "ConversionRecord.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Opens the record for Flags only when it is a regular file of its own name:
// never through a link, never held by a pipe. -1 with errno set otherwise.
int OpenRegular(const std::string& RecordFile, int Flags) {
    // O_NOFOLLOW makes the open fail on a symbolic link in the final component. O_NONBLOCK keeps
    // the open of a FIFO from waiting for a writer; S_ISREG then rejects it. Mode 0644 applies
    // only when O_CREAT makes the file, and the umask still narrows it.
    const int File = open(RecordFile.c_str(), Flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat Info {};
    if (File >= 0 && (fstat(File, &Info) != 0 || !S_ISREG(Info.st_mode))) {
        close(File);
        errno = EINVAL;
        return -1;
    }
    return File;
}

} // namespace

void AppendRecordLine(const std::string& RecordFile, const std::string& Line) {
    const int File = OpenRegular(RecordFile, O_WRONLY | O_APPEND | O_CREAT);
    if (File < 0)
        throw std::system_error(errno, std::generic_category(),
                                errno == EINVAL
                                    ? "cannot write " + RecordFile + ": not a regular file"
                                    : "cannot open " + RecordFile);
    const std::string Text = Line + "\n";
    int Error = 0;
    // An interrupted flock is retried. Any other error skips the write and is thrown after the
    // file is closed.
    while (flock(File, LOCK_EX) != 0 && (Error = errno) == EINTR)
        Error = 0;
    // The end before writing is kept so that a failed write can truncate back to it.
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

uint64_t ReadRecordLines(const std::string& RecordFile, uint64_t From,
                         const std::function<void(std::string_view)>& EachLine) {
    // 1 << 20 is 1048576 bytes. A longer line is dropped whole, and reading resumes at the next
    // line feed.
    constexpr size_t LongestLine = 1 << 20;
    const int File = OpenRegular(RecordFile, O_RDONLY);
    // With no file, or a failed seek, From comes back unchanged, so the next call tries the same
    // offset again.
    if (File < 0 || lseek(File, static_cast<off_t>(From), SEEK_SET) < 0) {
        if (File >= 0)
            close(File);
        return From;
    }
    std::string Line;
    bool TooLong = false;
    uint64_t Offset = From, LineStart = From; // of the buffer's start, of the line's
    std::vector<char> Buffer(1 << 16);
    for (ssize_t Count; (Count = read(File, Buffer.data(), Buffer.size())) != 0;) {
        if (Count < 0 && errno == EINTR)
            continue;
        if (Count < 0)
            break;
        const char* const Start = Buffer.data();
        for (const char* At = Start; At < Start + Count;) {
            const char* End = static_cast<const char*>(
                std::memchr(At, '\n', static_cast<size_t>(Start + Count - At)));
            const size_t Length = static_cast<size_t>((End ? End : Start + Count) - At);
            // Once a line is too long, its remaining pieces are discarded until its line feed
            // resets the flag.
            TooLong = TooLong || Line.size() + Length > LongestLine;
            if (!TooLong)
                Line.append(At, Length);
            // Without a line feed, the piece stays in Line for the next buffer. At end of file it
            // is never passed on, and LineStart keeps pointing at it.
            if (!End)
                break;
            if (!TooLong)
                EachLine(Line);
            // For example, with a buffer starting at Offset 100 and a line feed at index 9, the
            // next line starts at 110.
            LineStart = Offset + static_cast<uint64_t>(End + 1 - Start);
            Line.clear();
            TooLong = false;
            At = End + 1;
        }
        Offset += static_cast<uint64_t>(Count);
    }
    // A read error also ends here, returning the last whole line's end so the rest is read again
    // later.
    close(File);
    return LineStart;
}
