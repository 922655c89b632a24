#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace evc {

// What the source's header says, read without decoding anything.
struct TSourceHeader {
    // The whole source's length, and its sound's alone; none when nothing
    // tells them.
    std::optional<double> DurationSeconds, SoundSeconds;
    // Its picture's length, when its index tells it.
    std::optional<double> PictureSeconds;
    // Its packets carry no time; their sizes alone tell the length.
    bool Untimed = false;
    bool Opened = false;
    bool HasSound = false; // a sound stream, whether or not it can be decoded
    // The decoders of its first sound and picture streams, by the names
    // ffmpeg gives them in its messages; empty when it has no such stream.
    std::string SoundDecoder, PictureDecoder;
    // Its text fields by lower-case name ("title", "author", "creation date",
    // ...), as the file holds them: in the code page of the machine that
    // wrote it.
    std::map<std::string, std::string> Tags;
};

// A source opened as the conversion reads it: only ever a plain local file.
// Empty when it cannot be opened.
using TSourceInput = std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)>;
TSourceInput OpenSource(const std::string& SourceFile);

// Reads the header of a local file; an unreadable header gives an empty one,
// and the conversion itself then tells what is wrong.
TSourceHeader ReadSourceHeader(const std::string& SourceFile);

// "ffmpeg version 5.1.9-0+deb12u1": the version of the FFmpeg libraries that
// evc reads with, which Debian's ffmpeg program is built from and runs on.
std::string FfmpegVersion();

} // namespace evc
