#include "EncoderCommand.h"

#include "LocalFile.h"
#include "RunReport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string_view>

namespace evc {
namespace {

// What the value of an option must look like; the lengths keep every number
// within range.
struct TValueRule {
    std::regex Pattern;
    const char* Expected;
};

const std::map<std::string, TValueRule>& ValueRules() {
    static const TValueRule WholeNumber{std::regex("[0-9]{1,9}"), "a whole number"};
    static const std::map<std::string, TValueRule> Rules = {
        {"-b", WholeNumber},
        {"-ab", WholeNumber},
        {"-ac", WholeNumber},
        {"-ar", WholeNumber},
        {"-vol", WholeNumber},
        {"-r",
         {std::regex("0*[1-9][0-9]{0,5}(\\.[0-9]{1,9})?|0*\\.[0-9]*[1-9][0-9]*|[Ss]ource"),
          "frames per second"}},
        {"-s", {std::regex("[1-9][0-9]{0,4}x[1-9][0-9]{0,4}|[Ss]ource"), "width x height"}},
        {"-aspect",
         {std::regex("[1-9][0-9]{0,4}:[1-9][0-9]{0,4}|[0-9]{1,6}(\\.[0-9]{1,9})?|[Ss]ource"),
          "a ratio such as 4:3"}},
        {"-ss", {std::regex("[0-9]{1,6}:[0-5][0-9]:[0-5][0-9]"), "hh:mm:ss"}},
        {"-tag_encoding", {std::regex("[A-Za-z0-9][A-Za-z0-9_.:-]*"), "a code page name"}},
    };
    return Rules;
}

// No value evc checks is longer; a longer one is refused before any pattern
// looks at it, so that no input can make the matching run deep.
constexpr size_t LongestValue = 32;

// Checks the value of an option against what the option takes.
void CheckValue(const std::string& Option, const std::string& Value) {
    const auto Rule = ValueRules().find(Option);
    if (Rule != ValueRules().end() &&
        (Value.size() > LongestValue || !std::regex_match(Value, Rule->second.Pattern)))
        throw ECommandError("Invalid value '" + Value + "' for " + Option + ": expected " +
                            Rule->second.Expected + ".");
}

// The ffmpeg encoder for a codec name of the command line.
std::string EncoderName(const std::string& Codec) {
    static const std::map<std::string, std::string> Names = {{"mp3", "libmp3lame"},
                                                             {"xvid", "libxvid"},
                                                             {"amr_nb", "libopencore_amrnb"},
                                                             {"h264", "libx264"}};
    const auto Found = Names.find(Codec);
    return Found == Names.end() ? Codec : Found->second;
}

// Reads the script line from left to right; every step either takes what it
// expects or leaves the position alone and says so.
class TScriptReader {
public:
    explicit TScriptReader(const std::string& Text) : Text(Text) {}

    void SkipBlanks() {
        while (Position < Text.size() && std::isspace(static_cast<unsigned char>(Text[Position])))
            ++Position;
    }
    bool Take(std::string_view Expected) {
        if (Text.compare(Position, Expected.size(), Expected) != 0)
            return false;
        Position += Expected.size();
        return true;
    }
    // Characters up to the next double quote, none of them a line break or NUL.
    std::string TakeQuotedText() {
        const size_t Start = Position;
        while (Position < Text.size() && Text[Position] != '"' &&
               std::string_view("\r\n\0", 3).find(Text[Position]) == std::string_view::npos)
            ++Position;
        return Text.substr(Start, Position - Start);
    }
    // Digits with at most one full stop between digits.
    std::string TakeDecimal() {
        const size_t Start = Position;
        TakeDigits();
        if (Position > Start && Take(".") && !TakeDigits())
            --Position;
        return Text.substr(Start, Position - Start);
    }
    bool AtEnd() const { return Position == Text.size(); }

private:
    bool TakeDigits() {
        const size_t Start = Position;
        while (Position < Text.size() && std::isdigit(static_cast<unsigned char>(Text[Position])))
            ++Position;
        return Position > Start;
    }
    const std::string& Text;
    size_t Position = 0;
};

// The loudness factor for a volume in percent: 100 keeps it, 200 doubles it.
std::string VolumeFactor(const std::string& Percent) {
    std::ostringstream Text;
    Text << std::stol(Percent) / 100.0;
    return Text.str();
}

// Lossy coders overshoot the peaks they are given, the more the fewer bits
// they have for a channel, and most of all where they cut away what they have
// no bits for, as the edges of a square wave. So the sound is held to a band
// the coder keeps whole, and its peaks to a ceiling below the overshoot of
// its bit rate, so that the decoded output never reaches full scale (the
// figures: bench/README.md). Below the ceiling the gain stays exact.
struct TSoundRoom {
    long UpToKbitsPerChannel;
    int CutoffHz;
    double Ceiling; // of the peaks, 1 being full scale
};
constexpr TSoundRoom SoundRooms[] = {{40, 8000, 0.596},  // -4.5 dBFS
                                     {48, 10000, 0.668}, // -3.5 dBFS
                                     {64, 11000, 0.708}, // -3 dBFS
                                     {96, 15000, 0.794}, // -2 dBFS
                                     {LONG_MAX, 16000, 0.841}};

// The room for the run's bit rate and channels (ffmpeg's 128 kb/s in stereo
// when the command names none); the band ends below the output's Nyquist.
TSoundRoom SoundRoomOf(const TEncodeOptions& Options) {
    const long Kbits = Options.AudioBitrate ? std::stol(*Options.AudioBitrate) : 128;
    const long Channels = Options.Channels ? std::max(1L, std::stol(*Options.Channels)) : 2;
    TSoundRoom Room = *std::find_if(std::begin(SoundRooms), std::end(SoundRooms), [&](auto& R) {
        return Kbits / Channels <= R.UpToKbitsPerChannel;
    });
    if (Options.SampleRate)
        Room.CutoffHz = std::min<long>(Room.CutoffHz, std::stol(*Options.SampleRate) * 45 / 100);
    return Room;
}

// The band, two second-order low passes, then the ceiling; the limiter's
// look-ahead is taken back out.
std::string Limiting(const TSoundRoom& Room) {
    const std::string Lowpass = "lowpass=f=" + std::to_string(Room.CutoffHz) + ":p=2,";
    char Limit[96];
    std::snprintf(Limit, sizeof Limit,
                  "alimiter=limit=%.3f:attack=5:release=50:level=false:latency=true", Room.Ceiling);
    return Lowpass + Lowpass + Limit;
}

// The sound's way to the encoder: the output's rate and channels first, so
// that no resampling or down-mix after the limiter can raise a peak again.
std::string AudioFilter(const TEncodeOptions& Options, bool Untimed) {
    std::string Format;
    if (Options.SampleRate)
        Format += ":sample_rates=" + *Options.SampleRate;
    if (Options.Channels == "1" || Options.Channels == "2")
        Format += std::string(":channel_layouts=") + (*Options.Channels == "1" ? "mono" : "stereo");
    // Sound whose packets carry no time is timed by its samples, and cut by
    // them too: a seek by time cannot find its place.
    std::string Chain;
    if (Untimed) {
        Chain = "asetpts=N/SR/TB,";
        if (Options.Start || Options.Duration)
            Chain += "atrim=start=" + std::to_string(StartSeconds(Options)) +
                     (Options.Duration ? ":duration=" + std::to_string(*Options.Duration) : "") +
                     ",asetpts=PTS-STARTPTS,";
    }
    if (!Format.empty())
        Chain += "aformat=" + Format.substr(1) + ",";
    if (Options.Volume)
        Chain += "volume=" + VolumeFactor(*Options.Volume) + ",";
    return Chain + Limiting(SoundRoomOf(Options));
}

// "source" for -s, -r or -aspect: the source's own value.
bool IsSource(const std::optional<std::string>& Value) {
    return Value && (*Value == "source" || *Value == "Source");
}

// The picture scaled to fit inside the frame of -s, shown at -aspect (square
// pixels without it), with its own shape: the source's display aspect. The
// rest of the frame is black, above and below or at the sides; nothing is
// stretched. Sizes stay even, as 4:2:0 pictures need. The source's own size
// is kept within what the type's players take (H.264 at level 3.1: 1280x720;
// the phones' and players' MPEG-4: 720x576); with the source's aspect the
// frame's pixels take the shape that shows the picture whole.
std::string FitIntoFrame(const TEncodeOptions& Options) {
    if (IsSource(Options.Size)) {
        const std::string Cap = Options.VideoCodec == "h264" ? "1280:720" : "720:576";
        return ",scale=w='min(iw," + Cap.substr(0, Cap.find(':')) + ")':h='min(ih," +
               Cap.substr(Cap.find(':') + 1) +
               ")':force_original_aspect_ratio=decrease:force_divisible_by=2";
    }
    if (!Options.Size)
        return {};
    if (IsSource(Options.Aspect)) // square pixels where the source tells none
        return ",setsar=r=sar,scale=" +
               std::string(*Options.Size).replace(Options.Size->find('x'), 1, ":");
    const std::string Width = Options.Size->substr(0, Options.Size->find('x'));
    const std::string Height = Options.Size->substr(Options.Size->find('x') + 1);
    std::string Aspect = Options.Aspect.value_or(Width + "/" + Height);
    std::replace(Aspect.begin(), Aspect.end(), ':', '/');
    const std::string Shown = "(" + Aspect + ")";
    return ",scale=w='if(gt(dar," + Shown + ")," + Width + ",2*trunc(" + Width + "*dar/" + Shown +
           "/2))':h='if(gt(dar," + Shown + "),2*trunc(" + Height + "*" + Shown + "/dar/2)," +
           Height + ")',pad=" + Width + ":" + Height + ":(ow-iw)/2:(oh-ih)/2,setsar=" + Shown +
           "*" + Height + "/" + Width;
}

// Whether the output is 3GP, whose own asset boxes carry the author as such.
bool IsThreeGpp(const TEncodeOptions& Options) {
    return Options.Format == "3gp" || Options.Format == "3g2";
}

// The -metadata arguments for what players show of the source's text: MP3
// and MP4 players show the author as the artist; every type's muxer writes
// the date in its own form (ID3v2 TDRC, MP4 \251day, the 3GP year).
std::vector<std::string> MetadataArguments(const TSourceTags& Tags, bool ThreeGpp) {
    const std::pair<const char*, const char*> Fields[] = {
        {"title", "title"},
        {"author", ThreeGpp ? "author" : "artist"},
        {"copyright", "copyright"},
        {"comment", "comment"}};
    std::vector<std::string> Args = {"-map_metadata", "-1"};
    for (const auto& [Source, Output] : Fields)
        if (const auto Text = Tags.find(Source); Text != Tags.end() && !Text->second.empty())
            Args.insert(Args.end(), {"-metadata", std::string(Output) + "=" + Text->second});
    if (const auto Date = Tags.find("creation date"); Date != Tags.end())
        if (const std::string Iso = IsoDate(Date->second); !Iso.empty())
            Args.insert(Args.end(), {"-metadata", "date=" + Iso});
    return Args;
}

} // namespace

TEncodeOptions ParseArguments(const std::vector<std::string>& Arguments) {
    TEncodeOptions Options;
    std::map<std::string, std::optional<std::string>*> Valued = {
        {"-vcodec", &Options.VideoCodec},
        {"-acodec", &Options.AudioCodec},
        {"-b", &Options.VideoBitrate},
        {"-ab", &Options.AudioBitrate},
        {"-s", &Options.Size},
        {"-r", &Options.Rate},
        {"-aspect", &Options.Aspect},
        {"-vol", &Options.Volume},
        {"-ac", &Options.Channels},
        {"-ar", &Options.SampleRate},
        {"-f", &Options.Format},
        {"-ss", &Options.Start},
        {"-target", &Options.Target},
        {"-tag_encoding", &Options.TagEncoding}};
    std::optional<std::string> Script, Duration;
    Valued["-i"] = &Script;
    Valued["-t"] = &Duration;

    for (size_t I = 0; I < Arguments.size(); ++I) {
        const std::string& Argument = Arguments[I];
        if (Argument == "-y") {
            Options.Overwrite = true;
        } else if (Argument == "-vn") {
            Options.NoVideo = true;
        } else if (const auto Option = Valued.find(Argument); Option != Valued.end()) {
            if (I + 1 >= Arguments.size())
                throw ECommandError("Missing value for option " + Argument + ".");
            const std::string& Value = Arguments[++I];
            CheckValue(Argument, Value);
            *Option->second = Value;
        } else if (!Argument.empty() && Argument[0] == '-') {
            throw ECommandError("Unknown option " + Argument + ".");
        } else if (I + 1 == Arguments.size()) {
            Options.OutputFile = Argument;
        } else {
            throw ECommandError("Unexpected argument '" + Argument +
                                "': the output file comes last.");
        }
    }
    if (!Script)
        throw ECommandError("No input script given (-i).");
    if (Options.OutputFile.empty())
        throw ECommandError("No output file given.");
    if (Duration) {
        long Seconds = 0;
        const auto [End, Error] =
            std::from_chars(Duration->data(), Duration->data() + Duration->size(), Seconds);
        if (End != Duration->data() + Duration->size() || Error != std::errc() || Seconds < 1)
            throw ECommandError("Invalid duration '" + *Duration +
                                "' for -t: expected whole seconds, at least 1.");
        Options.Duration = Seconds;
    }
    Options.ScriptFile = *Script;
    return Options;
}

std::string IsoDate(const std::string& RealMediaDate) {
    static const std::regex Date("\\s*([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})"
                                 "(\\s+([0-9]{1,2}):([0-9]{2}):([0-9]{2}))?\\s*");
    std::smatch Part;
    if (RealMediaDate.size() > LongestValue || !std::regex_match(RealMediaDate, Part, Date))
        return {};
    const auto Number = [&](int Index) { return std::stoi(Part[Index].str()); };
    if (Number(1) < 1 || Number(1) > 12 || Number(2) < 1 || Number(2) > 31 ||
        (Part[4].matched && (Number(5) > 23 || Number(6) > 59 || Number(7) > 59)))
        return {};
    char Text[32];
    std::snprintf(Text, sizeof Text, "%04d-%02d-%02d", Number(3), Number(1), Number(2));
    std::string Iso = Text;
    if (Part[4].matched) {
        std::snprintf(Text, sizeof Text, "T%02d:%02d:%02d", Number(5), Number(6), Number(7));
        Iso += Text;
    }
    return Iso;
}

TScriptSource ParseScript(const std::string& Text) {
    TScriptReader Reader(Text);
    TScriptSource Script;
    Reader.SkipBlanks();
    bool Valid = Reader.Take("DirectShowSource(\"");
    if (Valid) {
        Script.SourceFile = Reader.TakeQuotedText();
        Valid = !Script.SourceFile.empty() && Reader.Take("\",");
    }
    if (Valid) {
        Reader.SkipBlanks();
        Valid = Reader.Take("fps=");
    }
    if (Valid) {
        Script.FrameRate = Reader.TakeDecimal();
        Valid = !Script.FrameRate.empty() && Script.FrameRate.size() <= LongestValue &&
                Reader.Take(",");
    }
    if (Valid) {
        Reader.SkipBlanks();
        Valid = Reader.Take("convertfps=true)");
        Reader.SkipBlanks();
    }
    if (!Valid || !Reader.AtEnd())
        throw ECommandError("The script is not a DirectShowSource(\"file\", fps=..., "
                            "convertfps=true) line.");
    return Script;
}

TScriptSource ReadScript(const std::string& ScriptFile) {
    const std::string Text = ReadScriptFile(ScriptFile);
    try {
        return ParseScript(Text);
    } catch (const ECommandError& Error) {
        throw ECommandError("'" + ScriptFile + "': " + Error.what());
    }
}

std::vector<std::string> FfmpegArguments(const TEncodeOptions& Options, const TScriptSource& Script,
                                         const TSourceFacts& Source) {
    std::vector<std::string> Args = {"ffmpeg",
                                     "-hide_banner",
                                     "-nostdin",
                                     "-nostats",
                                     "-loglevel",
                                     "error",
                                     "-progress",
                                     "pipe:1",
                                     "-stats_period",
                                     "0.25",
                                     Options.Overwrite ? "-y" : "-n"};
    auto Add = [&](const char* Flag, const std::optional<std::string>& Value,
                   const std::string& Suffix = "") {
        if (Value)
            Args.insert(Args.end(), {Flag, *Value + Suffix});
    };
    if (!Source.Untimed)
        Add("-ss", Options.Start);
    // Only ever a file on this machine: without the prefix and the list, a
    // script could name a web address or another program's output instead.
    Args.insert(Args.end(), {"-protocol_whitelist", "file", "-i", "file:" + Script.SourceFile});
    if (Options.Duration && !Source.Untimed)
        Args.insert(Args.end(), {"-t", std::to_string(*Options.Duration)});
    if (Options.NoVideo) {
        Args.push_back("-vn");
    } else {
        if (Options.VideoCodec)
            Args.insert(Args.end(), {"-c:v", EncoderName(*Options.VideoCodec)});
        // H.264 in the form every browser, phone and television decodes: 4:2:0
        // pixels, Main profile, level 3.1 (up to 720x576 at 30 frames a second).
        if (Options.VideoCodec == "h264")
            Args.insert(Args.end(),
                        {"-pix_fmt", "yuv420p", "-profile:v", "main", "-level:v", "3.1"});
        Add("-b:v", Options.VideoBitrate, "k");
        if (!IsSource(Options.Rate))
            Add("-r", Options.Rate);
        if (!IsSource(Options.Aspect) && !IsSource(Options.Size))
            Add("-aspect", Options.Aspect);
        const std::string Picture =
            (IsSource(Options.Rate) ? "null" : "fps=" + Script.FrameRate) + FitIntoFrame(Options);
        Args.insert(Args.end(), {"-filter:v", Picture});
    }
    if (Options.AudioCodec)
        Args.insert(Args.end(), {"-c:a", EncoderName(*Options.AudioCodec)});
    // ffmpeg's own AAC coder overshoots far past full scale with its default
    // search on clean tones; the fast one stays within the limiter's room.
    if (Options.AudioCodec == "aac")
        Args.insert(Args.end(), {"-aac_coder", "fast"});
    Add("-b:a", Options.AudioBitrate, "k");
    // The coder keeps the band the sound was held to.
    Args.insert(Args.end(), {"-cutoff:a", std::to_string(SoundRoomOf(Options).CutoffHz)});
    Add("-ac", Options.Channels);
    Add("-ar", Options.SampleRate);
    Args.insert(Args.end(), {"-filter:a", AudioFilter(Options, Source.Untimed)});
    const std::vector<std::string> Metadata = MetadataArguments(Source.Tags, IsThreeGpp(Options));
    Args.insert(Args.end(), Metadata.begin(), Metadata.end());
    // The index before the media data, so that playback over the web starts
    // before the whole file has arrived.
    if (Options.VideoCodec == "h264")
        Args.insert(Args.end(), {"-movflags", "+faststart"});
    Add("-f", Options.Format);
    Add("-target", Options.Target);
    Args.push_back("file:" + Options.OutputFile);
    return Args;
}

} // namespace evc
