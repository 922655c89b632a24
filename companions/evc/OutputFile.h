#pragma once

#include <optional>
#include <string>

namespace evc {

// The file ffmpeg writes while it works: hidden in the output's folder, named
// after the output and ending with the output's extension, which still chooses
// the format. It takes the output's name only once the conversion succeeded,
// so that a stopped or failed run never leaves a broken file under that name.
// Tag makes the name this run's own: no other run, of this program or of
// another copy, can choose it.
std::string PartialFileName(const std::string& OutputFile, const std::string& Tag);

// The machine that made a file whose name (without folder) has the form of
// the partial files runs write to: ".NAME.evc-partial-HOST-PID-RANDOM" and
// the output's extension; none for any other name.
std::optional<std::string> PartialFileHost(const std::string& Name);
bool IsPartialFileName(const std::string& Name);

// This machine's name as partial files carry it: letters, digits and "-".
std::string PartialHostName();

// A tag no other run chooses: the machine, the process number and a random part.
std::string NewRunTag();

// This run's partial file, made as a new file and locked while the object
// lives, so that a sweep tells it from the leftover of a run that was killed.
// Removed again unless it was published.
class TPartialFile {
public:
    // Throws std::system_error with the system's reason when the folder
    // cannot take a new file.
    explicit TPartialFile(const std::string& OutputFile);
    ~TPartialFile();
    TPartialFile(const TPartialFile&) = delete;
    TPartialFile& operator=(const TPartialFile&) = delete;

    const std::string& Path() const { return Partial; }

    // Gives the partial file the output's name and returns that name. A file
    // that has that name by now is never replaced: the output takes the next
    // free name of its series instead. Throws std::system_error when no name
    // can be given.
    std::string Publish();

private:
    std::string Output, Partial;
    int Fd = -1;
    bool Published = false;
};

// Removes the partial files in Folder (ending with the separator; empty for
// the current folder) that killed runs left behind: only files of the form
// made on this machine, by this user, whose run has ended (its lock is free).
// Another user's and another machine's (a shared folder on a cluster, where
// locks may not reach) stay; the ffmpeg of a run just stopped may still be
// writing into the file it removes.
void RemoveStalePartialFiles(const std::string& Folder);

} // namespace evc
