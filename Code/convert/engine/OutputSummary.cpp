/*
 * Builds the one-line summary of what an option selection will produce: the output type's title,
 * then its parts, joined by middle dots. It reads the selection into command pieces, takes each
 * piece's value as its last word, and lets CommandFormOf choose the parts. Video gets size, frame
 * rate, video bit rate and sound. Audio gets only sound, and phone audio a fixed mono 8 kHz sound.
 * Target gets no parts past the title. A volume and the profile note come last when present.
 */
#include "OutputSummary.h"

#include "StrFunc.h"
#include "Unit_ConfigInfo.h"

#include <cctype>
#include <charconv>
#include <vector>

namespace {

// The value a piece passes, such as "176x144" of " -s 176x144"; empty for none.
std::string ValueOf(std::string_view Piece) {
    // A piece of one word, such as a bare flag, has no blank and yields an empty value.
    const std::string Text = Trim(Piece);
    const size_t Blank = Text.rfind(' ');
    return Blank == std::string::npos ? std::string() : Text.substr(Blank + 1);
}

// The codec that the codec arguments name after Flag, in capitals.
std::string CodecOf(const std::string& CodecParam, const std::string& Flag) {
    // Looking for the flag plus a blank finds where its value begins. The value runs to the next
    // blank: "-acodec aac -ab 128" gives "AAC".
    const size_t At = CodecParam.find(Flag + " ");
    if (At == std::string::npos)
        return {};
    std::string Codec = CodecParam.substr(At + Flag.size() + 1);
    Codec = Codec.substr(0, Codec.find(' '));
    for (char& Letter : Codec)
        Letter = static_cast<char>(std::toupper(static_cast<unsigned char>(Letter)));
    return Codec;
}

// "44.1 kHz" of "44100".
std::string KiloHertz(const std::string& Hertz) {
    char Text[32];
    const double Kilo = std::stod(Hertz) / 1000;
    // to_chars writes the shortest exact form, so 44100 gives "44.1" and 8000 gives "8".
    return std::string(Text, std::to_chars(Text, Text + sizeof Text, Kilo).ptr) + " kHz";
}

// The sound's part: "128 kbit/s stereo 44.1 kHz", the codec before it when given.
std::string SoundOf(const std::string& Codec, const std::string& Bitrate,
                    const std::string& Channels, const std::string& Hertz) {
    // Any channel count other than "1" is called stereo.
    return (Codec.empty() ? "" : Codec + " ") + Bitrate + " kbit/s " +
           (Channels == "1" ? "mono " : "stereo ") + KiloHertz(Hertz);
}

} // namespace

std::string OutputSummary(const TOptionSelection& Options, const std::string& ProfileNote) {
    TConvertParameters Pieces;
    ReadOptionPieces(Options, Pieces);
    const TCommandForm Form = CommandFormOf(Pieces);
    // When the selection's type has no entry, the video codec named in the codec arguments stands
    // first instead.
    const ConfigInfo::TOutputType* Type = ConfigInfo::OutputTypeAt(Options.OutputType);
    std::vector<std::string> Parts = {Type ? std::string(Type->Title)
                                           : CodecOf(Pieces.CodecParam, "-vcodec")};
    const std::string Bitrate = ValueOf(Pieces.AudioBitrateParam);
    const std::string Size = ValueOf(Pieces.VideoSizeParam), Rate = ValueOf(Pieces.FramerateParam);
    // "Source" as a size or a rate means the source's own value is kept, so it is said in words.
    if (Form == TCommandForm::Video)
        Parts.insert(Parts.end(),
                     {Size == "Source" ? "the source's size" : Size,
                      Rate == "Source" ? "the source's frame rate" : Rate + " fps",
                      ValueOf(Pieces.VideoBitrateParam) + " kbit/s",
                      SoundOf(CodecOf(Pieces.CodecParam, "-acodec"), Bitrate,
                              ValueOf(Pieces.ChannelsParam), ValueOf(Pieces.SampleParam))});
    else if (Form == TCommandForm::Audio)
        Parts.push_back(
            SoundOf({}, Bitrate, ValueOf(Pieces.ChannelsParam), ValueOf(Pieces.SampleParam)));
    else if (Form == TCommandForm::PhoneAudio)
        Parts.push_back(SoundOf({}, Bitrate, "1", "8000"));
    // The Target form never shows a volume, even when one is set.
    if (const std::string Volume = ValueOf(Pieces.VolumeParam);
        !Volume.empty() && Form != TCommandForm::Target)
        Parts.push_back("volume " + Volume + " %");
    if (!ProfileNote.empty())
        Parts.push_back(ProfileNote);
    // Parts always holds the title or codec entry, so front() exists even when nothing else was
    // added.
    std::string Line = Parts.front();
    for (size_t Part = 1; Part < Parts.size(); ++Part)
        Line += " \u00b7 " + Parts[Part];
    return Line;
}
