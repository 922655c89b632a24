#include "FileJob.h"

#include "DurationProbe.h"
#include "EvcContract.h"
#include "FileFunc.h"
#include "FileSystem.h"
#include "OutputFile.h"
#include "ProgressRules.h"
#include "RunOutcome.h"
#include "SourceRows.h"
#include "UnreadableFile.h"

#include <csignal>

namespace {

using TKind = TFileOutcome::TKind;

// The encoder's notes on a run that are news to its outcome: damage it passed
// over, say; the output's name is told already.
std::string NotesOf(const TRunEnd& End) {
    std::string Notes;
    for (const std::string& Note : End.EncoderNotes)
        if (!Note.starts_with(evc::RenamedOutputLead))
            Notes += (Notes.empty() ? "" : "; ") + Note;
    return Notes;
}

// A signal ended the encoder: the user's stop, or one sent to it directly, as
// a cluster's scheduler does when it cancels a job.
bool EndedBySignal(const TRunEnd& End) {
    return End.ExitCode == 128 + SIGTERM || End.ExitCode == 128 + SIGINT;
}

} // namespace

TFileJob::TFileJob(const TAppFolders& Folders, const IDurationProber& Prober)
    : App(Folders), Prober(Prober) {}

std::variant<TPreparedFile, TFileOutcome> TFileJob::Prepare(const TFileRequest& Request) const {
    const auto Refuse = [&](const std::string& Reason) {
        return this->Refuse(Request.Source, Reason);
    };
    // Gone or replaced since it was named: a pipe or device would hold the encoder.
    if (const TPathKind Kind = PathKindOf(Request.Source); Kind != TPathKind::RegularFile)
        return Refuse(Kind == TPathKind::Missing ? "the file does not exist"
                                                 : "it is not a regular file");
    const int64_t Milliseconds = Prober.ProbeMilliseconds(Request.Source);
    if (Milliseconds <= 0)
        return Refuse(UnreadableReason(Request.Source));
    TPreparedFile File;
    File.Source = Request.Source;
    File.SourceSeconds = static_cast<double>(Milliseconds) / 1000;
    // The list's rule: a source ends at its length in whole seconds.
    const std::string SourceEnd = FormatDuration(Milliseconds / 1000);
    File.StartTime = Request.StartTime.empty() ? "00:00:00" : Request.StartTime;
    File.EndTime =
        Request.EndTime.empty() || SecondsOfTimeText(Request.EndTime) > SecondsOfTimeText(SourceEnd)
            ? SourceEnd
            : Request.EndTime;
    // The encoder refuses an empty cut; the user is told why in words.
    if (SecondsOfTimeText(File.EndTime) <= SecondsOfTimeText(File.StartTime))
        return Refuse("nothing to convert: the end time " + File.EndTime +
                      " is not after the start time " + File.StartTime);
    TFileFunc Names;
    try {
        File.Command = CreateConvertParameter(
            {{Request.Source, File.StartTime, File.EndTime}, Request.Options, Request.OutputFolder},
            {App, Names});
    } catch (const std::exception& Error) { // the script cannot be written, say
        return Refuse(Error.what());
    }
    App.TryWriteLog("parameter: " + File.Command.CommandLine);
    return File;
}

TFileOutcome TFileJob::Judge(const TPreparedFile& File, const TRunEnd& End, bool StopAsked) const {
    for (const std::string& Note : End.EncoderNotes)
        App.TryWriteLog("Convert note: " + File.Source + " (" + Note + ")");
    TFileOutcome Outcome = JudgeRun(End, File.Command.OutputFile, &IsRegularFile);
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
    const TConvertParameters& Pieces = File.Command.Pieces;
    return ReportedSeconds(Text, Pieces.CodecParam, Pieces.OutputExt);
}

void TFileJob::NoteFailure(const std::string& Source, const std::string& Reason) const {
    App.TryWriteLog("Convert error: " + Source + " (" + Reason + ")");
}
