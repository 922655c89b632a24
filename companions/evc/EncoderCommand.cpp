#include "EncoderCommand.h"

#include "LocalFile.h"
#include "OutputTags.h"
#include "SoundChain.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <map>
#include <regex>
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
    // An aspect of 0 tells none, as ffmpeg reads it: square pixels.
    const bool NoAspect = !Options.Aspect || std::strtod(Options.Aspect->c_str(), nullptr) == 0;
    std::string Aspect = NoAspect ? Width + "/" + Height : *Options.Aspect;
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
    Args.insert(Args.end(), {"-cutoff:a", std::to_string(SoundCutoffHz(Options))});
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
