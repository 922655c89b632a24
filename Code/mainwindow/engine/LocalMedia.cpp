/*
 * Opens local media through FFmpeg with three limits: a regular-file check, a "file:" prefix, and
 * a protocol whitelist holding only file. The caller's stop check is wired to FFmpeg's interrupt
 * callback. ReadTextFields uses this with a check that never stops.
 */
#include "LocalMedia.h"

#include "FileSystem.h"
#include "TagText.h"

namespace {

int AskInterrupted(void* Interrupted) {
    // FFmpeg passes back the opaque pointer; a nonzero return aborts the pending open or read.
    return (*static_cast<const std::function<bool()>*>(Interrupted))() ? 1 : 0;
}

} // namespace

TMediaInput OpenLocalMedia(const std::string& Path, const std::function<bool()>& Interrupted) {
    if (!IsRegularFile(Path))
        return {};
    AVFormatContext* Opened = avformat_alloc_context();
    if (!Opened)
        return {};
    Opened->interrupt_callback = {&AskInterrupted,
                                  const_cast<std::function<bool()>*>(&Interrupted)};
    AVDictionary* Options = nullptr;
    av_dict_set(&Options, "protocol_whitelist", "file", 0);
    // With the prefix, a name such as "http:x" opens as the local file of that name.
    const int Result = avformat_open_input(&Opened, ("file:" + Path).c_str(), nullptr, &Options);
    av_dict_free(&Options);
    return TMediaInput(Result == 0 ? Opened : nullptr); // a failed open frees the context
}

std::map<std::string, std::string> ReadTextFields(const std::string& Path) {
    const std::function<bool()> Never = [] { return false; }; // asked while reading: outlives it
    // Source is declared after Never, so it is destroyed first and never asks a dead function.
    const TMediaInput Source = OpenLocalMedia(Path, Never);
    return Source ? TextFieldsOf(*Source) : std::map<std::string, std::string>();
}
