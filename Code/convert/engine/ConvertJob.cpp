#include "ConvertJob.h"

#include "Clock.h"
#include "DurationProbe.h"
#include "EvcContract.h"
#include "FileFunc.h"
#include "FileSystem.h"
#include "LocalMedia.h"
#include "MediaFacts.h"
#include "SourceClaim.h"
#include "TagText.h"
#include "UnreadableFile.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>

namespace {

using TKind = TFileOutcome::TKind;

// Whether the path names a file in the folder (ending with the separator) or
// in one of its sub-folders.
bool InFolder(const std::string& Path, const std::string& Folder) {
    const std::filesystem::path File(Path);
    return File.is_absolute() && File.lexically_normal().string().starts_with(Folder);
}

// The arguments the encoder ran ffmpeg with, as its note tells them.
std::vector<std::string> FfmpegArgumentsOf(const TRunEnd& End) {
    for (const std::string& Note : End.EncoderNotes)
        if (Note.starts_with(evc::FfmpegArgumentsLead))
            try {
                return nlohmann::json::parse(Note.substr(std::strlen(evc::FfmpegArgumentsLead)));
            } catch (const nlohmann::json::exception&) {
            }
    return {};
}

// Notes what the outcome's output holds, as the record keeps it.
void NoteOutput(TConversionEntry& Entry, double Seconds) {
    const std::string& Output = Entry.Outcome.Output;
    Entry.OutputDigest = DigestFile(Output);
    Entry.OutputStamp = FileStampOf(Output);
    Entry.OutputSeconds = Seconds;
    Entry.OutputFacts = ReadMediaFacts(Output);
}

// Whether a recorded output was made from this very source.
bool SameSource(const TRecordIndex::TMade& Made, const TConversionEntry& Entry) {
    return Made.SourceSize == Entry.SourceDigest->Size &&
           TRecordIndex::SameSha256(Made.SourceSha256, Entry.SourceDigest->Sha256);
}

} // namespace

bool IsAlreadyDone(const TFileOutcome& Outcome) {
    return Outcome.Kind == TKind::Skipped && !Outcome.Output.empty();
}

TConvertJob::TConvertJob(int Number, const TRunSettings& Settings, TRecordIndex& Record,
                         const std::string& JobFolder, const IDurationProber& Prober,
                         IJobProgress& Progress, const std::atomic<int>& StopSignal)
    : Number(Number), Settings(Settings), JobFolder(JobFolder), Record(Record), Prober(Prober),
      Job(TAppFolders(Settings.ProgramFolder, JobFolder), Prober), Progress(Progress),
      StopSignal(StopSignal) {}

TJobEnd TConvertJob::Convert(const TSource& Source, TRunControl& Control) const {
    TPreparedFile File;
    TConversionEntry Entry = Prepared(Source, File);
    if (Entry.Outcome.Kind == TKind::None && Entry.SourceStamp && !Settings.Verify) {
        const auto Made = Record.FindUnchanged(*Entry.SourceStamp, SettingsKey(Entry));
        if (Made && TakeDone(*Made, OwnOutput(*Made, Source, Entry), Entry))
            return {Entry, {}}; // the run's summary counts it
    }
    if (Entry.SourceStamp) // a pipe would hold the digest
        Entry.SourceDigest = DigestFile(Entry.Source);
    if (Entry.Outcome.Kind == TKind::None && !Entry.SourceDigest)
        Entry.Outcome = {TKind::Failed, {}, UnreadableReason(Entry.Source)};
    std::optional<TSourceClaim> Claim; // held until the outcome is recorded
    std::string Error;
    if (Entry.Outcome.Kind == TKind::None) {
        Claim.emplace(Settings.OutputFolder, Entry.Source + '\n' + SettingsKey(Entry));
        if (Claim->State() == TSourceClaim::TState::HeldByAnother)
            Entry.Outcome = {TKind::Skipped, {}, "being converted by another run"};
        else
            Error = ConvertClaimed(Source, File, Entry, Control);
    }
    if (IsAlreadyDone(Entry.Outcome))
        return {Entry, {}};
    Described(Entry);
    Entry.Ended = UtcTimeText();
    if (Error.empty())
        Error = Append(RecordLine(Entry));
    if (!Error.empty()) {
        const std::string Output = Entry.Outcome.Output; // a copy: the outcome is replaced
        Entry.Outcome = {TKind::Failed,
                         {},
                         "not recorded: " + Error +
                             (Output.empty() ? "" : "; the output is " + Output)};
    }
    return {Entry, Error};
}

// What converting the source is given: Path, the source's, is one its
// script can hold.
TConvertInputs TConvertJob::InputsOf(const TSource& Source, const std::string& Path) const {
    return {{Readable(Path), Settings.StartTime, Settings.EndTime},
            Settings.Options,
            Settings.OutputFolder + Source.Within,
            0,
            Source.OutputName};
}

// The entry as far as the source's length and stamp tell it, with the outcome
// of a source that cannot be converted.
TConversionEntry TConvertJob::Prepared(const TSource& Source, TPreparedFile& File) const {
    TConversionEntry Entry = Settings.Entry;
    Entry.Started = UtcTimeText();
    Entry.Source = std::filesystem::absolute(Source.Path).lexically_normal().string();
    File = Job.Check(InputsOf(Source, Entry.Source));
    Entry.SourceSeconds = File.SourceSeconds;
    Entry.StartTime = File.StartTime;
    Entry.EndTime = File.EndTime;
    Entry.SourceStamp = FileStampOf(Entry.Source);
    if (File.Refused)
        Entry.Outcome = *File.Refused;
    return Entry;
}

// Notes what the record tells of the source beside its digest: its format
// and streams, and its text fields.
void TConvertJob::Described(TConversionEntry& Entry) const {
    if (Entry.SourceStamp)
        Entry.SourceFacts = ReadMediaFacts(Entry.Source);
    const TDecodedFields Text =
        DecodeFields(ReadTextFields(Entry.Source), Settings.Options.TagEncoding);
    Entry.SourceProperties = Text.Fields;
    Entry.SourceCodePage = Text.CodePage;
}

// The source by a path that its script and command can hold: one with a
// double quote or a line break is reached through a link in the job's folder.
std::string TConvertJob::Readable(const std::string& Source) const {
    if (IsSafeSourcePath(Source))
        return Source;
    const std::string Link =
        JobFolder + "source" + CommandSafe(std::filesystem::path(Source).extension().string());
    std::error_code Error;
    std::filesystem::remove(Link, Error);
    std::filesystem::create_symlink(Source, Link, Error);
    return Error ? Source : Link;
}

// Where a recorded output is now: at its recorded path in the output folder
// or, when the folder was moved, at the same place in it.
std::optional<std::string> TConvertJob::Located(const TRecordIndex::TMade& Made) const {
    for (const std::string& Path :
         {Made.Output, Made.WithinAt ? Settings.OutputFolder + Made.OutputWithin() : ""})
        if (!Path.empty() && InFolder(Path, Settings.OutputFolder) && IsRegularFile(Path))
            return Path;
    return std::nullopt;
}

// The output a recorded conversion made for this source, when it is there
// unchanged (by its stamp, or its digest) in the folder the source's output
// goes to, and is the source's own: made from a file of the same name, as
// after a move, or named as the source's output is. A copy of a converted
// file beside it gets an output of its own.
std::optional<std::string> TConvertJob::OwnOutput(const TRecordIndex::TMade& Made,
                                                  const TSource& Source,
                                                  const TConversionEntry& Entry) const {
    const std::optional<std::string> Output = Located(Made);
    if (!Output ||
        std::filesystem::path(*Output).parent_path() / "" != Settings.OutputFolder + Source.Within)
        return std::nullopt;
    const TFileFunc Names;
    if (Names.FileName(Made.Source) != Names.FileName(Entry.Source) &&
        Names.FileBaseName(*Output) != Source.OutputName)
        return std::nullopt;
    if (Settings.Verify || !Made.OutputStamp || FileStampOf(*Output) != Made.OutputStamp) {
        const std::optional<TFileDigest> Digest = DigestFile(*Output);
        if (!Digest || !TRecordIndex::SameSha256(Made.OutputSha256, Digest->Sha256))
            return std::nullopt;
    }
    return Output;
}

// Takes the source's own output as done, unless it is incomplete and asked to
// be made again.
bool TConvertJob::TakeDone(const TRecordIndex::TMade& Made,
                           const std::optional<std::string>& Output,
                           TConversionEntry& Entry) const {
    if (!Output || (!Made.Complete && Settings.RetryIncomplete))
        return false;
    Entry.Outcome = {TKind::Skipped, *Output, Made.Complete ? AlreadyConverted : AlreadyIncomplete};
    return true;
}

// Converts a claimed source unless it is done; the reason when the record
// could not take what the run was about to make.
std::string TConvertJob::ConvertClaimed(const TSource& Source, TPreparedFile& File,
                                        TConversionEntry& Entry, TRunControl& Control) const {
    Record.ReadNewLines(); // a run side by side may have converted it meanwhile
    const std::optional<TRecordIndex::TMade> Made =
        Record.Find(Entry.SourceDigest->Size, Entry.SourceDigest->Sha256,
                    {Settings.OutputFolder + Source.Within, Source.Within}, SettingsKey(Entry));
    const std::optional<std::string> Earlier =
        Made ? OwnOutput(*Made, Source, Entry) : std::nullopt;
    if (Made && TakeDone(*Made, Earlier, Entry))
        return {};
    Job.Build(InputsOf(Source, Entry.Source), File); // its command, with a free output name
    if (File.Refused) {
        Entry.Outcome = *File.Refused;
        return {};
    }
    Entry.Command = File.Command.CommandLine;
    Entry.Script = File.Command.ScriptLine;
    if (TakeMadeOutput(File, Entry))
        return {};
    if (std::string Error = Append(IntentionLine(Entry, File.Command.OutputFile)); !Error.empty())
        return Error;
    Run(Source, File, Entry, Control);
    // The source's own incomplete output, asked to be made again, gives way to the new one.
    std::error_code Ignored; // a file that stays only costs its name
    if (Earlier && !Entry.Outcome.Output.empty() && Entry.Outcome.Output != *Earlier)
        std::filesystem::remove(*Earlier, Ignored);
    return {};
}

// Takes the output that a run killed after its encoder, before its record,
// set out to make, when it is there and whole.
bool TConvertJob::TakeMadeOutput(const TPreparedFile& File, TConversionEntry& Entry) const {
    const std::optional<TRecordIndex::TMade> Intended =
        Record.FindIntended(Entry.Source, SettingsKey(Entry));
    if (!Intended || !SameSource(*Intended, Entry) ||
        !InFolder(Intended->Output, Settings.OutputFolder))
        return false;
    const std::optional<double> Seconds = WholeOutputSeconds(
        Prober, Intended->Output,
        static_cast<double>(CutSecondsOf({Entry.Source, File.StartTime, File.EndTime})));
    if (!Seconds)
        return false;
    Entry.Outcome = {TKind::Converted, Intended->Output,
                     "made by a run that ended before it could record it"};
    NoteOutput(Entry, *Seconds);
    return true;
}

void TConvertJob::Run(const TSource& Source, const TPreparedFile& File, TConversionEntry& Entry,
                      TRunControl& Control) const {
    Progress.Started(
        Number, Source,
        static_cast<double>(CutSecondsOf({Entry.Source, File.StartTime, File.EndTime})));
    TRunEnd End;
    End.Started = RunConsoleCommand(
        Entry.Command,
        [&](const std::string& Text) {
            if (const auto Seconds = TFileJob::ReportedSecondsOf(File, Text))
                Progress.Position(Number, *Seconds);
        },
        &End, &Control);
    Entry.Outcome = Job.Judge(File, End, Control.EndRequested() || StopSignal != 0);
    Entry.FfmpegArguments = FfmpegArgumentsOf(End);
    if (!Entry.Outcome.Output.empty())
        NoteOutput(Entry,
                   static_cast<double>(Prober.ProbeMilliseconds(Entry.Outcome.Output)) / 1000);
}

std::string TConvertJob::Append(const std::string& Line) const {
    try {
        AppendRecordLine(Record.File(), Line);
        return {};
    } catch (const std::system_error& Error) {
        return Error.what();
    }
}
