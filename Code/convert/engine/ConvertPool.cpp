#include "ConvertPool.h"

#include "AdvanceSystem.h"
#include "Clock.h"
#include "Folders.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

void Count(const TConversionEntry& Entry, TRunTotals& Totals) {
    using TKind = TFileOutcome::TKind;
    const TKind Kind = Entry.Outcome.Kind;
    const bool LeftToOthers = Kind == TKind::Skipped && Entry.Outcome.Output.empty();
    int& Counter = LeftToOthers                ? Totals.LeftToOthers
                   : Kind == TKind::Converted  ? Totals.Converted
                   : Kind == TKind::Skipped    ? Totals.Skipped
                   : Kind == TKind::Incomplete ? Totals.Incomplete
                   : Kind == TKind::Stopped    ? Totals.Stopped
                                               : Totals.Failed;
    ++Counter;
    Totals.SkippedIncomplete += Kind == TKind::Skipped && Entry.Outcome.Reason == AlreadyIncomplete;
}

// A file that could not be converted for an unforeseen reason is recorded as
// failed with it; the other files go on.
TJobEnd Convert(const TConvertJob& Job, const TSource& Source, TRunControl& Control,
                const TConversionEntry& Run, const std::string& RecordFile) {
    try {
        return Job.Convert(Source, Control);
    } catch (const std::exception& Error) {
        TJobEnd End{Run, {}};
        End.Entry.Started = End.Entry.Ended = UtcTimeText();
        End.Entry.Source = Source.Path;
        End.Entry.Outcome = {TFileOutcome::TKind::Failed, {}, Error.what()};
        try {
            AppendRecordLine(RecordFile, RecordLine(End.Entry));
        } catch (const std::system_error& Unrecorded) {
            End.RecordError = Unrecorded.what();
        }
        return End;
    }
}

} // namespace

TConvertPool::TConvertPool(const TRunSettings& Settings, TRecordIndex& Record,
                           const IDurationProber& Prober, IJobProgress& Progress)
    : Settings(Settings), Record(Record), Prober(Prober), Progress(Progress) {}

TRunTotals TConvertPool::Run(const std::vector<TSource>& Sources, int Jobs,
                             const std::string& WorkFolder, const std::atomic<int>& StopSignal) {
    TRunTotals Totals;
    std::mutex TotalsLock;
    std::atomic<size_t> Next = 0;
    std::atomic<bool> Stopping = false, RecordBroken = false;
    // Asked to end their encoders only once the run stops, when no job takes
    // a further source, so a control serves all of its job's runs. All are
    // made before the first job starts.
    std::vector<TRunControl> Controls(std::min(static_cast<size_t>(Jobs), Sources.size()));
    std::atomic<size_t> Running = Controls.size();
    const auto RunJob = [&](size_t Number) {
        const std::string JobFolder = WorkFolder + "job" + std::to_string(Number + 1) + "/";
        MakeFolder(JobFolder); // a job without its folder records each file's failure
        const TConvertJob Job(static_cast<int>(Number), Settings, Record, JobFolder, Prober,
                              Progress, StopSignal);
        for (size_t Index;
             !Stopping && !RecordBroken && StopSignal == 0 && (Index = Next++) < Sources.size();) {
            const TJobEnd End =
                Convert(Job, Sources[Index], Controls[Number], Settings.Entry, Record.File());
            Progress.Ended(static_cast<int>(Number), End.Entry);
            const std::lock_guard Lock(TotalsLock);
            Count(End.Entry, Totals);
            if (!End.RecordError.empty() && Totals.RecordError.empty()) {
                Totals.RecordError = End.RecordError;
                RecordBroken = true;
            }
        }
        --Running;
    };
    std::vector<std::thread> Threads;
    for (size_t Number = 0; Number < Controls.size(); ++Number) {
        try {
            Threads.emplace_back(RunJob, Number);
        } catch (const std::system_error&) { // fewer jobs than asked for share the files
            Running -= Controls.size() - Number;
            break;
        }
    }
    if (Threads.empty()) { // no thread at all: this one converts, stopping between files
        ++Running;
        RunJob(0);
    }
    while (Running > 0) {
        if (StopSignal != 0 && !Stopping) {
            Stopping = true;
            for (TRunControl& Control : Controls)
                Control.RequestEnd();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (std::thread& Thread : Threads)
        Thread.join();
    return Totals;
}
