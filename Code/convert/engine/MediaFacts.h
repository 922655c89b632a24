#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What an archive's record tells of a media file beside its bytes: its
// format as PRONOM identifies it, and what each of its streams holds, as
// FFmpeg reads them.
struct TFormatFacts {
    std::string Puid; // "x-fmt/190"; empty when the format is none of ours
    std::string Mime;
    std::string Name; // PRONOM's: "RealMedia"
};

struct TStreamFacts {
    std::string Type;  // "video", "audio" or "data"
    std::string Codec; // FFmpeg's name: "rv20", "cook", "aac"
    double Seconds = 0;
    int64_t BitRate = 0; // bits per second; 0 when not told
    int Width = 0, Height = 0;
    double FrameRate = 0;
    int SampleRate = 0, Channels = 0;
};

struct TMediaFacts {
    TFormatFacts Format;
    std::vector<TStreamFacts> Streams; // none when the file cannot be read as media
};

// The format of a RealMedia source or of an output of ours, told by its first
// bytes and, where they are the same, by its name.
TFormatFacts IdentifyFormat(const std::string& Path);

// Reads the file's format and streams.
TMediaFacts ReadMediaFacts(const std::string& Path);
