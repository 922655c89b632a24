#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The few file-system services that differ between platforms. The matching
// FileSystem_<platform>.cpp is chosen by the build.

// Full path of the running executable.
std::string RunningExecutablePath();

// One entry of a folder with the attributes the listing rules look at.
struct TDirEntry {
    std::string Name;
    bool IsDirectory = false;
    bool IsHidden = false;
    bool IsReadOnly = false;
};

// Every entry of the folder except "." and "..", in the order the file system
// delivers them; empty when the folder is missing or unreadable.
std::vector<TDirEntry> ReadDirectory(const std::string& Folder);

// True when the entry exists but the user may not change it. A file without any
// write permission bit counts as read-only also for the superuser, as the
// read-only attribute does elsewhere.
bool IsReadOnly(const std::string& Path);

// Replaces the file's content by Content so that the old file stays exactly as
// it was when anything fails: the text goes to a temporary file in the same
// folder, which then takes the old file's place and permissions. Where no file
// can be made in that folder, an existing file is rewritten in place instead.
// A read-only file is refused, and so is anything at the name but a regular
// file: a symbolic link would lead the write to another file, a pipe would
// hold it. Throws EFCreateError with the reason in words.
void ReplaceFileContent(const std::string& FileName, const std::string& Content);

// The whole content of a regular file of its own name (not a link, a pipe, a
// device or a folder), opened without waiting. Throws EFOpenError with the
// reason in words when it is not one, cannot be read, or holds more than
// Largest bytes, which are not read.
std::string ReadOwnFile(const std::string& Path, int64_t Largest);

// Appends Text to a regular file of its own name, made when missing: empty
// when it was written, else the reason in words.
std::string AppendOwnFile(const std::string& Path, const std::string& Text);

// What a path leads to, found without opening it: only a regular file is read,
// since a folder, a device or a pipe may never end or never answer.
enum class TPathKind { Missing, RegularFile, Other };
TPathKind PathKindOf(const std::string& Path);
inline bool IsRegularFile(const std::string& Path) {
    return PathKindOf(Path) == TPathKind::RegularFile;
}

// What tells a file's state without reading it, as rsync and git compare
// files: its size, when its content last changed, and its identity on the
// machine (device and inode).
struct TFileStamp {
    uint64_t Size = 0;
    int64_t ModifiedNs = 0; // since 1970, in nanoseconds
    uint64_t Device = 0, Inode = 0;
    bool operator==(const TFileStamp&) const = default;
};
// The stamp of the regular file a path leads to, links followed; nothing
// for anything else.
std::optional<TFileStamp> FileStampOf(const std::string& Path);

// What tells the file from every other on the machine: "device:inode".
std::string IdentityOf(const TFileStamp& Stamp);

// The size of a file in bytes. It is opened for reading only while other
// programs may go on reading and writing it. Throws EFOpenError with the
// system's reason when it cannot be opened.
int64_t FileSizeOf(const std::string& Path);

// Up to Count bytes from the start of a regular file, opened without waiting;
// none when it is not one or cannot be read.
std::string ReadFileStart(const std::string& Path, size_t Count);

// The system's text for an error number.
std::string SystemErrorText(int ErrorNumber);
