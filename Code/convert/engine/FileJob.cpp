#include "FileJob.h"

#include "DurationProbe.h"
#include "EvcContract.h"
#include "FileFunc.h"
#include "FileSystem.h"
#include "OutputFile.h"
#include "ProgressRules.h"
#include "StrFunc.h"
#include "TimeTexts.h"
#include "UnreadableFile.h"

#include <csignal>
#include <cstring>

namespace {

using TKind = TFileOutcome::TKind;

// The encoder's notes on a run that are news to its outcome: damage it passed
// over, say; the output's name is told already, and how ffmpeg ran is no news.
std::string NotesOf(const TRunEnd& End) {
    std::string Notes;
    for (const std::string& Note : End.EncoderNotes)
        if (!Note.starts_with(evc::RenamedOutputLead) &&
            !Note.starts_with(evc::FfmpegArgumentsLead))
            Notes += (Notes.empty() ? "" : "; ") + Note;
    return Notes;
}

// A signal ended the encoder: the user's stop, or one sent to it directly, as
// a cluster's scheduler does when it cancels a job.
bool EndedBySignal(const TRunEnd& End) {
    return End.ExitCode == 128 + SIGTERM || End.ExitCode == 128 + SIGINT;
}

// The reason in words for an output that holds less than was asked for, from
// the encoder's "incomplete: the output holds 00:00:20 of 00:01:00; ...", or
// its "incomplete: 00:00:12 of the source could not be read (from 00:00:24 to
// 00:00:36); the rest is in the output.".
std::string IncompleteReason(const std::string& Words, const std::string& Output) {
    if (Words.starts_with(evc::IncompleteWord) && Words.ends_with(evc::UnreadableRest) &&
        Words.find(evc::UnreadableOf) != std::string::npos) {
        const size_t Told = std::strlen(evc::IncompleteWord);
        return Words.substr(Told, Words.size() - Told - std::strlen(evc::UnreadableRest)) +
               "; the rest is kept in " + Output;
    }
    const size_t Held = std::strlen(evc::IncompleteLead);
    const size_t Of = Words.find(evc::IncompleteOf, Held);
    const size_t End = Words.find(';', Of);
    const std::string Kept = "; what could be read is kept in " + Output;
    if (!Words.starts_with(evc::IncompleteLead) || Of == std::string::npos ||
        End == std::string::npos) { // "incomplete: the sound holds 00:00:00.07 of 00:00:05."
        std::string Told = Words.starts_with(evc::IncompleteWord)
                               ? Words.substr(std::strlen(evc::IncompleteWord))
                               : Words;
        if (Told.ends_with('.'))
            Told.pop_back();
        return Told + Kept;
    }
    const size_t Total = Of + std::strlen(evc::IncompleteOf);
    return "only " + Words.substr(Held, Of - Held) + " of " + Words.substr(Total, End - Total) +
           " could be read: the source ends early or is damaged" + Kept;
}

// Judges an encoder run that was to write OutputFile by its end: the encoder
// could not start, failed with its reason, kept what it could read of a
// source that ends early (Incomplete), or left its output, which must be a
// regular file (Converted). The output is OutputFile unless the encoder had
// to take the next free name meanwhile.
TFileOutcome JudgeRun(const TRunEnd& Run, const std::string& OutputFile) {
    TFileOutcome Outcome{TKind::Failed, OutputFile};
    for (const std::string& Note : Run.EncoderNotes)
        if (Note.starts_with(evc::RenamedOutputLead))
            Outcome.Output = Note.substr(std::strlen(evc::RenamedOutputLead));
    if (!Run.Started) {
        Outcome.Reason = "the encoder could not be started";
    } else if (Run.ExitCode == evc::IncompleteExitCode) {
        Outcome.Kind = TKind::Incomplete;
        Outcome.Reason = IncompleteReason(Run.EncoderWords, Outcome.Output);
    } else if (Run.ExitCode != 0) {
        Outcome.Reason = !Run.EncoderWords.empty()
                             ? Run.EncoderWords
                             : "the encoder ended with exit code " + std::to_string(Run.ExitCode);
    } else if (Outcome.Output.empty() || !IsRegularFile(Outcome.Output)) {
        Outcome.Reason = "the encoder left no output file";
    } else {
        Outcome.Kind = TKind::Converted;
    }
    if (Outcome.Kind == TKind::Failed)
        Outcome.Output.clear();
    return Outcome;
}

} // namespace

TFileJob::TFileJob(const TAppFolders& Folders, const IDurationProber& Prober)
    : App(Folders), Prober(Prober) {}

TPreparedFile TFileJob::Prepare(const TConvertInputs& Request) const {
    TPreparedFile File = Check(Request);
    if (!File.Refused)
        Build(Request, File);
    return File;
}

TPreparedFile TFileJob::Check(const TConvertInputs& Request) const {
    const TSourceRow& Asked = Request.Row;
    TPreparedFile File;
    File.Source = Asked.SourceFileName;
    const auto Refuse = [&](const std::string& Reason) {
        File.Refused = this->Refuse(File.Source, Reason);
        return File;
    };
    // Gone or replaced since it was named: a pipe or device would hold the encoder.
    if (const TPathKind Kind = PathKindOf(File.Source); Kind != TPathKind::RegularFile)
        return Refuse(Kind == TPathKind::Missing ? "the file does not exist"
                                                 : "it is not a regular file");
    const int64_t Milliseconds = Prober.ProbeMilliseconds(File.Source);
    if (Milliseconds <= 0)
        return Refuse(UnreadableReason(File.Source));
    File.SourceSeconds = static_cast<double>(Milliseconds) / 1000;
    // The list's rule: a source ends at its length in whole seconds.
    const std::string SourceEnd = FormatDuration(Milliseconds / 1000);
    File.StartTime = Asked.StartTime.empty() ? "00:00:00" : Asked.StartTime;
    File.EndTime =
        Asked.EndTime.empty() || SecondsOfTimeText(Asked.EndTime) > SecondsOfTimeText(SourceEnd)
            ? SourceEnd
            : Asked.EndTime;
    // The encoder refuses an empty cut; the user is told why in words.
    if (SecondsOfTimeText(File.EndTime) <= SecondsOfTimeText(File.StartTime))
        return Refuse("nothing to convert: the end time " + File.EndTime +
                      " is not after the start time " + File.StartTime);
    return File;
}

void TFileJob::Build(const TConvertInputs& Request, TPreparedFile& File) const {
    TConvertInputs Trimmed = Request;
    Trimmed.Row.StartTime = File.StartTime;
    Trimmed.Row.EndTime = File.EndTime;
    Trimmed.SourceSeconds = File.SourceSeconds;
    TFileFunc Names;
    try {
        File.Command = CreateConvertParameter(Trimmed, {App, Names});
    } catch (const std::exception& Error) { // the script cannot be written, say
        File.Refused = Refuse(File.Source, Error.what());
        return;
    }
    App.TryWriteLog("parameter: " + File.Command.CommandLine);
}

TFileOutcome TFileJob::Judge(const TPreparedFile& File, const TRunEnd& End, bool StopAsked) const {
    for (const std::string& Note : End.EncoderNotes)
        App.TryWriteLog("Convert note: " + File.Source + " (" + Note + ")");
    TFileOutcome Outcome = JudgeRun(End, File.Command.OutputFile);
    if (Outcome.Kind == TKind::Failed && (StopAsked || EndedBySignal(End))) {
        RemovePartialOutput(File);
        return {TKind::Stopped, {}, "stopped before the end; nothing was kept"};
    }
    if (Outcome.Kind != TKind::Converted)
        NoteFailure(File.Source, Outcome.Reason);
    if (const std::string Notes = NotesOf(End); !Notes.empty() && Outcome.Kind != TKind::Failed)
        Outcome.Reason += (Outcome.Reason.empty() ? "" : "; ") + Notes;
    return Outcome;
}

TFileOutcome TFileJob::Refuse(const std::string& Source, const std::string& Reason) const {
    NoteFailure(Source, Reason);
    return {TKind::Failed, {}, Reason};
}

void TFileJob::RemovePartialOutput(const TPreparedFile& File) const {
    if (!File.Command.Pieces.OutputFolder.empty())
        evc::RemoveStalePartialFiles(File.Command.Pieces.OutputFolder);
}

std::optional<int> TFileJob::ReportedSecondsOf(const TPreparedFile& File, const std::string& Text) {
    // A piece of output may hold several lines: the latest status line tells,
    // not an earlier one nor the encoder's own words.
    const std::vector<std::string> Lines = SplitString(Text, '\n');
    for (auto Line = Lines.rbegin(); Line != Lines.rend(); ++Line) {
        const std::string Status = Trim(TStrFunc().TextAfterLast(Trim(*Line), '\r'));
        if (Status.empty() || Status.starts_with(evc::WordsLead))
            continue;
        const TConvertParameters& Pieces = File.Command.Pieces;
        return ReportedSeconds(Status, Pieces.CodecParam, Pieces.OutputExt);
    }
    return std::nullopt;
}

void TFileJob::NoteFailure(const std::string& Source, const std::string& Reason) const {
    App.TryWriteLog("Convert error: " + Source + " (" + Reason + ")");
}
