#include "ConvertJob.h"

#include "Clock.h"
#include "DurationProbe.h"
#include "FileSystem.h"
#include "LocalMedia.h"
#include "TagText.h"
#include "UnreadableFile.h"

#include <filesystem>

namespace {

using TKind = TFileOutcome::TKind;

// Whether the path names a file directly in the folder (ending with the separator).
bool InFolder(const std::string& Path, const std::string& Folder) {
    const std::filesystem::path File(Path);
    return File.is_absolute() && File.lexically_normal().parent_path() / "" == Folder;
}

} // namespace

TConvertJob::TConvertJob(int Number, const TRunSettings& Settings, const TRecordIndex& Done,
                         const std::string& JobFolder, const IDurationProber& Prober,
                         IJobProgress& Progress, const std::atomic<int>& StopSignal)
    : Number(Number), Settings(Settings), Done(Done), Prober(Prober),
      Job(TAppFolders(Settings.ProgramFolder, JobFolder), Prober), Progress(Progress),
      StopSignal(StopSignal) {}

TConversionEntry TConvertJob::Convert(const std::string& Source, TRunControl& Control) const {
    TConversionEntry Entry = Settings.Entry;
    Entry.Started = UtcTimeText();
    Entry.Source = std::filesystem::absolute(Source).lexically_normal().string();
    const TPreparedFile File = Job.Prepare({{Entry.Source, Settings.StartTime, Settings.EndTime},
                                            Settings.Options,
                                            Settings.OutputFolder});
    Entry.SourceSeconds = File.SourceSeconds;
    Entry.StartTime = File.StartTime;
    Entry.EndTime = File.EndTime;
    if (PathKindOf(Entry.Source) == TPathKind::RegularFile) // a pipe would hold the digest
        Entry.SourceDigest = DigestFile(Entry.Source);
    const TDecodedFields Text =
        DecodeFields(ReadTextFields(Entry.Source), Settings.Options.TagEncoding);
    Entry.SourceProperties = Text.Fields;
    Entry.SourceCodePage = Text.CodePage;
    if (File.Refused)
        Entry.Outcome = *File.Refused;
    else if (!Entry.SourceDigest)
        Entry.Outcome = {TKind::Failed, {}, UnreadableReason(Entry.Source)};
    else
        ConvertUnlessDone(File, Entry, Control);
    Entry.Ended = UtcTimeText();
    return Entry;
}

void TConvertJob::ConvertUnlessDone(const TPreparedFile& File, TConversionEntry& Entry,
                                    TRunControl& Control) const {
    const TRecordIndex::TMade* Made = Done.Find(Entry.Source, SettingsKey(Entry));
    const bool Ours = Made && Made->SourceSize == Entry.SourceDigest->Size &&
                      TRecordIndex::SameSha256(Made->SourceSha256, Entry.SourceDigest->Sha256) &&
                      InFolder(Made->Output, Settings.OutputFolder);
    const std::optional<TFileDigest> Output = Ours ? DigestFile(Made->Output) : std::nullopt;
    const bool OutputUnchanged =
        Output && TRecordIndex::SameSha256(Made->OutputSha256, Output->Sha256);
    if (OutputUnchanged && Made->Complete) {
        Entry.Outcome = {TKind::Skipped, Made->Output, "already converted with the same settings"};
        Entry.OutputDigest = Output;
        Entry.OutputSeconds = static_cast<double>(Prober.ProbeMilliseconds(Made->Output)) / 1000;
        return;
    }
    Run(File, Entry, Control);
    // What an earlier run could read of the source gives way to a new output.
    std::error_code Ignored; // a file that stays only costs its name
    if (OutputUnchanged && !Entry.Outcome.Output.empty() && Entry.Outcome.Output != Made->Output)
        std::filesystem::remove(Made->Output, Ignored);
}

void TConvertJob::Run(const TPreparedFile& File, TConversionEntry& Entry,
                      TRunControl& Control) const {
    Entry.Command = File.Command.CommandLine;
    Entry.Script = File.Command.ScriptLine;
    Progress.Started(
        Number, Entry.Source,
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
    if (!Entry.Outcome.Output.empty()) {
        Entry.OutputDigest = DigestFile(Entry.Outcome.Output);
        Entry.OutputSeconds =
            static_cast<double>(Prober.ProbeMilliseconds(Entry.Outcome.Output)) / 1000;
    }
}
