#include "BatchDriver.h"

#include "EvcContract.h"

#include <utility>

namespace {

// "Korvalin: 3 files converted", or "Korvalin: 2 of 3 files converted".
std::string BatchEndNotice(int Converted, int Total) {
    const std::string Files = Total == 1 ? " file converted" : " files converted";
    return "Korvalin: " +
           (Converted == Total ? std::to_string(Total)
                               : std::to_string(Converted) + " of " + std::to_string(Total)) +
           Files;
}

} // namespace

void TBatchDriver::ConvertFileList() {
    if (Running())
        return;
    Done = 0;
    Total = 0;
    for (int Row = 0; Row < Host.RowCount(); ++Row)
        Total += Host.RowChecked(Row) ? 1 : 0;
    FailedFiles.clear();
    Host.ClearMarksOfCheckedRows();
    if (Host.RowCount() == 0) {
        Host.ShowWarning("Please add media files you want to convert into the list.");
        Host.HideProgress();
        return;
    }
    Index = 0;
    Stopping = false;
    NextFile();
}

void TBatchDriver::NextFile() {
    for (; Index < Host.RowCount() && !Stopping; ++Index) {
        if (!Host.RowChecked(Index))
            continue;
        const std::string Source = Host.RowSource(Index);
        TPreparedFile Prepared;
        try {
            Prepared = Job.Prepare(Host.RequestOf(Index));
        } catch (const std::exception& Error) { // a custom profile that cannot be read
            Prepared.Refused = Job.Refuse(Source, Error.what());
        }
        if (Prepared.Refused) {
            NoteFailure(Index, Source, *Prepared.Refused);
            continue;
        }
        File = std::move(Prepared);
        FileRow = Index;
        LastOutputFolder = File.Command.Pieces.OutputFolder;
        ProgressTicks = 0;
        Host.ShowProgress();
        Step = TStep::BeforeFile;
        Judged = false;
        Host.UnderwayChanged(); // kept well before the encoder starts
        Host.StartTimer(PauseBeforeFile);
        return;
    }
    EndBatch();
}

void TBatchDriver::TimerElapsed() {
    switch (Step) {
    case TStep::Idle:
        return;
    case TStep::BeforeFile:
        if (EndActionsSkipped) { // stopped during the pause: this file is not started
            ++Index;
            NextFile();
            return;
        }
        ++Serial;
        RunEndKnown = false;
        Host.StartRunner(File.Command.CommandLine);
        Step = TStep::EncoderStarting;
        Host.StartTimer(EncoderAppears);
        return;
    case TStep::EncoderStarting:
    case TStep::EncoderRunning:
        // The runner's report of its end follows its process within a turn.
        if (Host.EncoderRunning() || !RunEndKnown) {
            Step = TStep::EncoderRunning;
            Host.StartTimer(EncoderLookInterval);
            return;
        }
        FinishFile();
        return;
    }
}

void TBatchDriver::RunEnded(const TRunEnd& End) {
    LastRun = End;
    RunEndKnown = true;
    // An output is whole once its encoder has ended, whatever else still
    // runs; what a failed or stopped encoder leaves is cleared only when all
    // are gone.
    if (End.Started && (End.ExitCode == 0 || End.ExitCode == evc::IncompleteExitCode))
        JudgeFile();
    if (Step == TStep::EncoderRunning && !Host.EncoderRunning())
        FinishFile();
}

void TBatchDriver::JudgeFile() {
    if (std::exchange(Judged, true))
        return;
    ++Done;
    const TFileOutcome Outcome = Job.Judge(File, LastRun, Stopping);
    if (Outcome.Made() || (Stopping && Outcome.Kind == TFileOutcome::TKind::Stopped))
        Mark(FileRow, File.Source, Outcome); // the user's stop is no failure to report
    else
        NoteFailure(FileRow, File.Source, Outcome);
    Host.UnderwayChanged();
}

void TBatchDriver::FinishFile() {
    Host.FreeRunner();
    JudgeFile();
    ++Index;
    NextFile();
}

void TBatchDriver::EndBatch() {
    Step = TStep::Idle;
    if (!EndActionsSkipped) {
        if (Host.ShowOutputDirectoryChecked())
            Host.OpenOutputFolder(LastOutputFolder);
        if (Host.ShutdownChecked()) {
            Host.PowerOffAndQuit();
            return;
        }
        if (!Stopping && !Host.ProgramWindowActive())
            Host.NotifyDesktop(BatchEndNotice(Total - static_cast<int>(FailedFiles.size()), Total));
        if (!FailedFiles.empty()) {
            std::string Text = "These files were not converted:";
            for (const std::string& Failed : FailedFiles)
                Text += "\n" + Failed;
            Host.ShowWarning(Text);
        }
    }
    EndActionsSkipped = false;
    Host.HideProgress();
}

void TBatchDriver::RequestStop(bool SkipEndActions) {
    if (!Running()) // answered after the batch had ended: nothing is left to stop
        return;
    EndActionsSkipped = EndActionsSkipped || SkipEndActions;
    Index = Host.RowCount() + 10;
    Stopping = true; // rows added meanwhile are not converted either
}

void TBatchDriver::RemovePartialOutput() const {
    Job.RemovePartialOutput(File);
}

void TBatchDriver::Mark(int Row, const std::string& Source, const TFileOutcome& Outcome) {
    if (Row < Host.RowCount() && Host.RowSource(Row) == Source)
        Host.MarkRow(Row, Outcome);
}

void TBatchDriver::NoteFailure(int Row, const std::string& Source, const TFileOutcome& Outcome) {
    Mark(Row, Source, Outcome);
    FailedFiles.push_back(Source + " (" + Outcome.Reason + ")");
}
