// evc.exe: the encoder Korvalin runs once per file. It reads the one-line
// script named after -i, converts the source it names with ffmpeg according to
// the command line, and reports progress as classic status lines, one about
// every 500 ms, each ended by a carriage return. It reads and writes only plain
// local files, and never writes over its source, its script or a file that
// took the output's name while it converted: the output then takes the next
// free name, and evc says which.
#include "EncoderCommand.h"
#include "EvcContract.h"
#include "FfmpegProcess.h"
#include "FileFunc.h"
#include "Id3Comment.h"
#include "LocalFile.h"
#include "OutputFile.h"
#include "OutputStreams.h"
#include "RunGuard.h"
#include "RunReport.h"
#include "SourceGaps.h"
#include "SourceHeader.h"
#include "StatusText.h"
#include "TagText.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

void WriteOut(const std::string& Text) {
    const char* Data = Text.data();
    size_t Left = Text.size();
    while (Left > 0) {
        const ssize_t Written = write(STDOUT_FILENO, Data, Left);
        if (Written <= 0)
            return; // nobody reads any more: the conversion goes on regardless
        Data += Written;
        Left -= static_cast<size_t>(Written);
    }
}

// Says why evc does not convert; the exit code for it.
int Refuse(const std::string& Reason) {
    WriteOut(evc::WordsLead + Reason + "\n");
    return 1;
}

std::string NoSoundReason(const evc::TEncodeOptions& Options) {
    return std::string("the source has no sound to put in ") +
           (Options.Format == "mp3" || Options.OutputFile.ends_with(".mp3") ? "an MP3."
                                                                            : "the output.");
}

bool Exists(const std::string& Path) {
    struct stat Info {};
    return lstat(Path.c_str(), &Info) == 0;
}

int Convert(const std::vector<std::string>& Arguments) {
    if (Arguments == std::vector<std::string>{"-version"}) { // for a record of a conversion
        WriteOut("evc.exe " KORVALIN_VERSION "\n" + evc::FfmpegVersion() + "\n");
        return 0;
    }
    evc::TEncodeOptions Options;
    evc::TScriptSource Script;
    try {
        Options = evc::ParseArguments(Arguments);
        Script = evc::ReadScript(Options.ScriptFile);
        evc::RequireRegularSource(Script.SourceFile);
        evc::RequireWritableTarget(Options.OutputFile, {{Script.SourceFile, "the source"},
                                                        {Options.ScriptFile, "the script"}});
    } catch (const evc::ECommandError& Error) {
        return Refuse(Error.what());
    }
    if (!Options.Overwrite && Exists(Options.OutputFile))
        return Refuse("'" + Options.OutputFile +
                      "' already exists (with -y the output takes the next free name).");
    const evc::TSourceHeader Header = evc::ReadSourceHeader(Script.SourceFile);
    if (Options.NoVideo && Header.Opened && !Header.HasSound)
        return Refuse(NoSoundReason(Options));

    WriteOut(evc::Description(Options, Script));
    evc::RemoveStalePartialFiles(
        TFileFunc().FileFolder(Options.OutputFile)); // what killed runs left
    std::optional<evc::TPartialFile> Partial;
    try {
        Partial.emplace(Options.OutputFile);
    } catch (const std::system_error& Error) {
        return Refuse("Cannot write '" + Options.OutputFile + "': " + Error.code().message() + ".");
    }
    const evc::TRunGuard Guard(Partial->Path());
    evc::TEncodeOptions Run = Options;
    Run.OutputFile = Partial->Path();
    Run.Overwrite = true;
    const evc::TSourceFacts Source{
        DecodeFields(Header.Tags, Options.TagEncoding.value_or("")).Fields, Header.Untimed};

    const bool HasVideo = !Options.NoVideo;
    evc::TProgress Progress;
    evc::TDamageCounter Damage({Header.SoundDecoder, HasVideo ? Header.PictureDecoder : ""});
    long long ReportedTime = -1;
    const auto ReportProgress = [&] { // only when the conversion has moved on
        Guard.EndIfStarterGone();
        if (Progress.TimeMicroseconds > ReportedTime) {
            WriteOut(evc::StatusLine(Progress, HasVideo) + "\r");
            ReportedTime = Progress.TimeMicroseconds;
        }
    };
    const std::vector<std::string> Ffmpeg = evc::FfmpegArguments(Run, Script, Source);
    const evc::TFfmpegResult Result = evc::RunFfmpeg(
        Ffmpeg, [&](const std::string& Line) { evc::ApplyProgressLine(Line, Progress); },
        [&](const std::string& Line) { Damage.AddErrorLine(Line, Progress.TimeMicroseconds); },
        ReportProgress, 500);
    WriteOut(evc::StatusLine(Progress, HasVideo) + "\n");
    // For the record of the conversion; after the status lines, which its
    // many "=" would otherwise be taken for.
    WriteOut(evc::WordsLead + std::string(evc::FfmpegArgumentsLead) +
             nlohmann::json(Ffmpeg).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
             "\n");

    // A write that failed is a failure whatever ffmpeg's exit code: it ends
    // with 0 when only its trailer could not be written to a full disk.
    if (Result.ExitCode != 0 ||
        !evc::WriteFailure(Result, Options.OutputFile, Partial->Path()).empty()) {
        WriteOut(evc::WordsLead + evc::FailureReason(Result, Options.OutputFile, Partial->Path()) +
                 "\n" + Result.ErrorText); // ffmpeg's own words follow evc's line
        return Result.ExitCode == evc::IncompleteExitCode || Result.ExitCode == 0 ? 1
                                                                                  : Result.ExitCode;
    }
    if (Progress.TimeMicroseconds < evc::LeastConvertedMicroseconds)
        return Refuse(Options.NoVideo && !evc::HoldsSoundPackets(Script.SourceFile)
                          ? NoSoundReason(Options)
                          : "nothing was converted: the source holds no media that can be "
                            "decoded from the chosen start on.");
    evc::MoveCommentToCommFrame(Partial->Path());
    std::string Output;
    try {
        Output = Partial->Publish();
    } catch (const std::system_error& Error) {
        return Refuse("Cannot write '" + Options.OutputFile + "': " + Error.code().message() + ".");
    }
    if (Output != Options.OutputFile)
        WriteOut(evc::WordsLead + std::string(evc::RenamedOutputLead) + Output + "\n");
    if (Damage.Places() > 0)
        WriteOut(evc::WordsLead + evc::DamagedPlacesText(Damage.Places()) + "\n");

    const double Got = static_cast<double>(Progress.TimeMicroseconds) / 1e6;
    const std::optional<double> Expected = evc::ExpectedSeconds(
        Options, Options.NoVideo ? Header.SoundSeconds : Header.DurationSeconds);
    const evc::TOutputStreams Made = evc::ReadOutputStreams(Output);
    if (!Made.Opened) { // written whole, yet nothing can read it back: it is no output
        std::remove(Output.c_str());
        return Refuse("the output '" + Output + "' cannot be read back; it was removed.");
    }
    const double From = evc::StartSeconds(Options);
    std::string Report = Expected ? evc::IncompleteReport(Options, *Expected, Got) : "";
    if (Report.empty()) {
        const auto After = [From](std::optional<double> Seconds) {
            return Seconds ? std::optional(std::max(0.0, *Seconds - From)) : std::nullopt;
        };
        Report = evc::ShortStreamReport(
            Made, {true, After(Header.PictureSeconds), After(Header.SoundSeconds)}, Got);
    }
    if (Report.empty())
        Report = evc::UnreadableReport(
            evc::UnreadableSpans(Script.SourceFile, Options.NoVideo, From, From + Got), Got);
    if (!Report.empty()) {
        WriteOut(evc::WordsLead + Report + "\n");
        return evc::IncompleteExitCode;
    }
    WriteOut(evc::WordsLead + std::string("done\n"));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return Convert(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& Error) {
        WriteOut(evc::WordsLead + std::string("cannot go on: ") + Error.what() + "\n");
    } catch (...) {
        WriteOut(evc::WordsLead + std::string("cannot go on after an unexpected error.\n"));
    }
    return 1;
}
