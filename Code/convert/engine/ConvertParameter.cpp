/*
 * Turns one source-list row and the selected encoding options into an encoder command line.
 * CreateConvertParameter first refuses a source path it cannot quote, then works out the trim
 * range, fills the option pieces through ReadOptionPieces, creates the output folder and writes
 * the one-line script. AssembleCommand then joins the pieces in the order that CommandFormOf picks
 * from the codec arguments and the extension. The command names the script file, not the source,
 * as its input, so the script has to be written before the command runs.
 */
#include "ConvertParameter.h"

#include "AppFunc.h"
#include "FileFunc.h"
#include "FileSystem.h"
#include "Folders.h"
#include "Paths.h"
#include "StrFunc.h"
#include "Unit_ConfigInfo.h"

#include <cmath>

namespace {

// The piece for one option: Flag + Value, or Fallback when nothing is selected.
std::string OptionPiece(const char* Flag, const std::string& Value, const char* Fallback) {
    // Value is appended to Flag as it is: (" -b ", "768", " -b 512") gives " -b 768", and an empty
    // Value gives " -b 512".
    return Value.empty() ? Fallback : Flag + Value;
}

// The option pieces of the command's form; false when they form no command.
bool CommandPieces(const TConvertParameters& P, std::string& Pieces) {
    // Each form takes its own subset and order of pieces. The phone form drops ChannelsParam and
    // SampleParam and puts the fixed mono 8000 Hz pieces in their place, so the user's channel and
    // sample choices do not reach it; Target keeps only the codec arguments and the cut.
    switch (CommandFormOf(P)) {
    case TCommandForm::Video:
        Pieces = P.CodecParam + P.VideoBitrateParam + P.VideoSizeParam + P.FramerateParam +
                 P.AspectParam + P.AudioBitrateParam + P.VolumeParam + P.ChannelsParam +
                 P.SampleParam + P.FormatParam + P.CutParam;
        return true;
    case TCommandForm::PhoneAudio:
        Pieces = P.CodecParam + P.VideoSizeParam + P.VideoBitrateParam + P.AudioBitrateParam +
                 P.VolumeParam + PhoneAudioPieces + P.FormatParam + P.CutParam;
        return true;
    case TCommandForm::Audio:
        Pieces = P.CodecParam + P.AudioBitrateParam + P.VolumeParam + P.ChannelsParam +
                 P.SampleParam + P.FormatParam + P.CutParam;
        return true;
    case TCommandForm::Target:
        Pieces = P.CodecParam + P.CutParam;
        return true;
    case TCommandForm::None:
        return false;
    }
    return false;
}

} // namespace

TCommandForm CommandFormOf(const TConvertParameters& P) {
    // The form is read from the first seven characters of the trimmed codec arguments; with the
    // fallback " -vcodec xvid -acodec mp3" that is "-vcodec", so arguments naming both codecs
    // count as video.
    const std::string Codec = Trim(P.CodecParam).substr(0, 7);
    if (Codec == "-vcodec")
        return TCommandForm::Video;
    // OutputExt decides between the phone form and plain sound, so ReadOptionPieces has to have
    // set it first.
    if (Codec == "-acodec")
        return P.OutputExt == ".3gp" || P.OutputExt == ".3g2" || P.OutputExt == ".amr"
                   ? TCommandForm::PhoneAudio
                   : TCommandForm::Audio;
    // Any other start, such as "-none" or empty arguments, gives None.
    return Codec == "-target" ? TCommandForm::Target : TCommandForm::None;
}

void ReadOptionPieces(const TOptionSelection& Options, TConvertParameters& Params) {
    // Without a type, its three columns read as empty.
    const ConfigInfo::TOutputType* Type = ConfigInfo::OutputTypeAt(Options.OutputType);
    // An OutputType with no entry, such as -1, leaves CodecArgs empty, so the xvid and mp3
    // fallback is used.
    const std::string CodecArgs(Type ? Type->CodecArgs : "");
    Params.CodecParam = OptionPiece(" ", CodecArgs, " -vcodec xvid -acodec mp3");
    Params.VideoBitrateParam = OptionPiece(" -b ", Options.VideoBitrate, " -b 512");
    Params.VideoSizeParam = OptionPiece(" -s ", Options.VideoSize, " -s 320x240");
    Params.FramerateParam = OptionPiece(" -r ", Options.Framerate, " -r 25");
    Params.AspectParam = OptionPiece(" -aspect ", Options.Aspectratio, " -aspect 4:3");
    Params.AudioBitrateParam = OptionPiece(" -ab ", Options.AudioBitrate, " -ab 64");
    // The fallback is a single blank, so no volume option is added when no gain is selected.
    Params.VolumeParam = OptionPiece(" -vol ", Options.AudioVolumeGain, " ");
    Params.TagEncodingParam =
        Options.TagEncoding.empty() ? "" : " -tag_encoding " + Options.TagEncoding;
    // Only the first character of the channels text is passed, so a text starting with "2" gives "
    // -ac 2".
    Params.ChannelsParam = OptionPiece(" -ac ", Options.AudioChannels.substr(0, 1), " -ac 2");
    Params.SampleParam = OptionPiece(" -ar ", Options.AudioSample, " -ar 44100");
    const std::string Format(Type ? Type->Format : "");
    // An empty format or the word "none" adds no -f option.
    Params.FormatParam = Format.empty() || Format == "none" ? std::string() : " -f " + Format;
    Params.OutputExt = Type ? Type->Extension : "";
    if (Params.OutputExt.empty())
        Params.OutputExt = ".avi";
}

EUnsafeSourcePath::EUnsafeSourcePath(const std::string& Path)
    : std::runtime_error("The file name \"" + Path +
                         "\" holds a double quote or a line break and cannot be converted.") {}

bool IsSafeSourcePath(const std::string& Path) {
    // The length 4 makes the NUL part of the set; a plain literal would end the set before it.
    return Path.find_first_of(std::string("\"\r\n\0", 4)) == std::string::npos;
}

long long CutSecondsOf(const TSourceRow& Row) {
    return SecondsOfTimeText(Row.EndTime) - SecondsOfTimeText(Row.StartTime);
}

long long RunSecondsOf(const TConvertInputs& Inputs) {
    const double Length = Inputs.SourceSeconds;
    // The row's own cut is used when the length is unknown or the row's end is not the source's
    // whole-second length. Example: a 125.4 s source with row 00:00:10 to 00:02:05 ends at 125,
    // which matches, so the run is ceil(125.4) - 10 = 116 rather than 115.
    if (Length <= 0 || SecondsOfTimeText(Inputs.Row.EndTime) != static_cast<long long>(Length))
        return CutSecondsOf(Inputs.Row);
    return static_cast<long long>(std::ceil(Length)) - SecondsOfTimeText(Inputs.Row.StartTime);
}

std::string GetOutputFolder(const std::string& FolderText, const TAppFunc& App) {
    std::string Folder = FolderText;
    if (Folder.empty() || Folder.back() != PathDelim)
        Folder += PathDelim;
    // The folder is returned even when MakeFolder fails; only the log line reports it.
    App.TryWriteLog((MakeFolder(Folder) ? "Output directory " : "Output directory error. ->") +
                    Folder);
    return Folder;
}

TConvertCommand CreateConvertParameter(const TConvertInputs& Inputs,
                                       const TConvertServices& Services) {
    const std::string& SourceFile = Inputs.Row.SourceFileName;
    // Checked before anything is written, since the path is placed between double quotes in the
    // script.
    if (!IsSafeSourcePath(SourceFile))
        throw EUnsafeSourcePath(SourceFile);

    TConvertCommand Command;
    TConvertParameters& Params = Command.Pieces;
    Command.Trim = {Inputs.Row.StartTime, std::to_string(RunSecondsOf(Inputs))};
    // An empty start time leaves out both -ss and -t, so the whole source is converted even though
    // a duration was worked out.
    Params.CutParam = Command.Trim.StartTime.empty()
                          ? std::string()
                          : " -ss " + Command.Trim.StartTime + " -t " + Command.Trim.CutDuration;

    Params.EncoderFile = Services.App.Folders().ProgramFile("evc.exe");
    Params.SourceFile = SourceFile;
    // This has to come before AssembleCommand, which reads the OutputExt set here.
    ReadOptionPieces(Inputs.Options, Params);

    // The folder is made here so that UniqueFileName later looks for a free name in a folder that
    // exists.
    Params.OutputFolder = GetOutputFolder(Inputs.OutputFolderText, Services.App);
    Params.OutputName =
        Inputs.OutputName.empty() ? Services.Names.FileBaseName(SourceFile) : Inputs.OutputName;

    Command.ScriptLine =
        "DirectShowSource(\"" + SourceFile + "\", fps=29.9700898503294, convertfps=true)";
    ReplaceFileContent(Services.App.Folders().ScriptFile(), Command.ScriptLine + "\r\n");

    Command.CommandLine = AssembleCommand(Params, Services, Command.OutputFile);
    return Command;
}

std::string AssembleCommand(const TConvertParameters& Params, const TConvertServices& Services,
                            std::string& OutputFile) {
    std::string Pieces;
    if (!CommandPieces(Params, Pieces)) {
        // Only codec arguments starting with "-none" are logged; other cases return the empty
        // command without a log line, and OutputFile is left as it was.
        if (Trim(Params.CodecParam).starts_with("-none"))
            Services.App.TryWriteLog("Create convert parameter failure.");
        return std::string();
    }
    OutputFile =
        Services.Names.UniqueFileName(Params.OutputFolder + Params.OutputName + Params.OutputExt);
    return Params.EncoderFile + " -y -i \"" + Services.App.Folders().ScriptFile() + "\"" + Pieces +
           Params.TagEncodingParam + " \"" + OutputFile + "\"";
}
