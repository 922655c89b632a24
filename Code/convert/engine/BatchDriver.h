#pragma once

#include "FileJob.h"

#include <string>
#include <vector>

// What the batch driver asks of the windows and of the system.
class IBatchHost {
public:
    virtual ~IBatchHost() = default;
    // The source list, read afresh at every test: its rows and whether a
    // row's check cell reads "True".
    virtual int RowCount() const = 0;
    virtual bool RowChecked(int Row) const = 0;
    virtual std::string RowSource(int Row) const = 0;
    // What converting a row asks for when its turn comes: its file and trim,
    // the options with the selected custom profile applied again, and the
    // output folder. May throw when the custom profile cannot be read.
    virtual TConvertInputs RequestOf(int Row) = 0;
    // Marks a row with how the batch left it; a new batch clears the marks of
    // the rows it takes, and the others keep how an earlier batch left them.
    virtual void MarkRow(int Row, const TFileOutcome& Outcome) = 0;
    virtual void ClearMarksOfCheckedRows() = 0;
    // A file is about to start, or its row has been marked: what is underway
    // changed, for the list's journal to keep at once.
    virtual void UnderwayChanged() = 0;
    virtual void ShowWarning(const std::string& Text) = 0;
    // Shows the progress window with its per-file bar at 0 and disables the main window.
    virtual void ShowProgress() = 0;
    // Hides the progress window and enables the main window.
    virtual void HideProgress() = 0;
    // Starts the encoder runner of the current file; how it ended comes back
    // through TBatchDriver::RunEnded.
    virtual void StartRunner(const std::string& Command) = 0;
    // Frees the runner, which waits for its thread to end.
    virtual void FreeRunner() = 0;
    // True while the encoder the runner started, or a program it started, runs.
    virtual bool EncoderRunning() const = 0;
    // The end-of-batch choices of the main window and their actions.
    virtual bool ShowOutputDirectoryChecked() const = 0;
    virtual bool ShutdownChecked() const = 0;
    virtual void OpenOutputFolder(const std::string& Folder) = 0;
    // Saves the user settings, powers the computer off and ends the program.
    virtual void PowerOffAndQuit() = 0;
    // Whether one of the program's windows, the progress window included, is
    // the active window, and a word to the desktop for when none is.
    virtual bool ProgramWindowActive() const = 0;
    virtual void NotifyDesktop(const std::string& Text) = 0;
    // Calls TBatchDriver::TimerElapsed once, Milliseconds from now; replaces a
    // call still pending.
    virtual void StartTimer(int Milliseconds) = 0;
};

// Converts the checked rows of the source list one after another: a pause of
// 2000 ms before each file, the runner, 3000 ms for the encoder to appear, then
// a look every 100 ms until no encoder process is left; after the last file the
// end-of-batch actions. Every wait is a state left to a timer, so the thread
// that drives it never waits; a file's check and command are made on it when
// the file's turn comes. Each file goes through the job, which checks,
// builds, judges and logs; files that did not come out whole are marked and
// named in one warning at the end, with the reason. A file the user stopped
// leaves nothing in the output folder. A batch that ends by itself while the
// user looks elsewhere also tells the desktop.
class TBatchDriver {
public:
    TBatchDriver(IBatchHost& Host, const TFileJob& Job) : Host(Host), Job(Job) {}

    // Its waits, in milliseconds.
    static constexpr int PauseBeforeFile = 2000;
    static constexpr int EncoderAppears = 3000;
    static constexpr int EncoderLookInterval = 100;

    // Starts a batch; ignored while one runs, also after a stop until it ends.
    void ConvertFileList();
    void TimerElapsed();
    // How the current file's runner ended; when its encoder is gone too, the
    // file is finished at once.
    void RunEnded(const TRunEnd& End);
    // The stop handlers: the loop ends after the current file; with
    // SkipEndActions (the Stop button) the end-of-batch actions are skipped.
    // A stop that comes when no batch runs changes nothing.
    void RequestStop(bool SkipEndActions);
    // Removes what the current file's encoder was writing, once it has been
    // ended; a finished output has its own name already and stays, and so do
    // the files of encoders still running.
    void RemovePartialOutput() const;
    // Counts one output text of the current file; false for its first, which
    // tells nothing yet.
    bool CountOutputText() { return ++ProgressTicks > 1; }
    bool Running() const { return Step != TStep::Idle; }

    // The batch's state, which the progress window reads.
    int TotalCount() const { return Total; }
    int DoneCount() const { return Done; }
    int FileIndex() const { return Index; }
    // The file being converted, or the last one.
    const TPreparedFile& Current() const { return File; }
    // The file whose encoder is about to start or runs, until its row is
    // marked; none between files.
    const TPreparedFile* Underway() const {
        return Step != TStep::Idle && !Judged ? &File : nullptr;
    }
    // Counts the files started, so that late output of a file is told apart.
    int FileSerial() const { return Serial; }

private:
    enum class TStep { Idle, BeforeFile, EncoderStarting, EncoderRunning };
    void NextFile();
    // Judges the file and marks its row, once.
    void JudgeFile();
    void FinishFile();
    void EndBatch();
    // Marks the row with how its file ended, unless the row no longer holds
    // that file: after a stop the list may change while the encoder ends.
    void Mark(int Row, const std::string& Source, const TFileOutcome& Outcome);
    // Marks the row as not converted, and names its file at the end.
    void NoteFailure(int Row, const std::string& Source, const TFileOutcome& Outcome);

    IBatchHost& Host;
    const TFileJob& Job;
    TStep Step = TStep::Idle;
    int Total = 0;
    int Done = 0;
    int Index = 0;
    int ProgressTicks = 0;
    int Serial = 0;
    bool EndActionsSkipped = false;
    TPreparedFile File;
    int FileRow = 0;              // the row of File, which a stop moves Index past
    std::string LastOutputFolder; // of the last command built since the start
    bool Stopping = false;
    bool RunEndKnown = false;
    bool Judged = true;
    TRunEnd LastRun;
    std::vector<std::string> FailedFiles;
};
