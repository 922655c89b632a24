/*
 * Implements the batch driver's host interface over the main window's source list, the progress
 * dialog, the option controls and the process helpers. The driver calls in for rows, requests,
 * marks, runners and waits. The host calls back into the driver from its timer and from the
 * runner's callbacks, and reads the driver's file serial, so SetDriver must come before any of
 * these. One output dispatcher is kept for the whole batch, while a new runner is made for each
 * file and replaced or freed by the driver.
 */
#include "BatchHost.h"

#include "AppFunc.h"
#include "EventHandlers.h"
#include "QtText.h"
#include "QueuedDispatcher.h"
#include "SysFunc.h"
#include "UnitCustomProc.h"
#include "Unit_CommonLib.h"
#include "Unit_Convert.h"
#include "Unit_Converting.h"
#include "ui_Unit_Convert.h"
#include "ui_Unit_Converting.h"

#include <QApplication>

TBatchHost::TBatchHost(TFrmMainForm& Main, TfrmConverting& Progress, const TCustomProc& Options,
                       const TCommonLib& Common, const TAppFunc& Log, const TSysFunc& Processes)
    : Main(Main), Progress(Progress), Options(Options), Common(Common), Log(Log),
      Processes(Processes) {
    Timer.setSingleShot(true);
    Timer.setTimerType(Qt::PreciseTimer); // the pauses are never cut short
    // Each timeout reaches the driver through RunHandler, so Driver must already be set.
    QObject::connect(&Timer, &QTimer::timeout,
                     [this] { RunHandler([this] { Driver->TimerElapsed(); }); });
}

TBatchHost::~TBatchHost() = default;

TSourceListView& TBatchHost::SourceList() const {
    return *Main.ui->dxTreeSourceFileInfo;
}

int TBatchHost::RowCount() const {
    return SourceList().RowCount();
}

bool TBatchHost::RowChecked(int Row) const {
    // Cells hold text, and a row counts as checked only when its check column reads exactly
    // "True".
    return SourceList().Row(Row)[CheckStatusColumn] == "True";
}

std::string TBatchHost::RowSource(int Row) const {
    return SourceList().Row(Row)[FileNameColumn];
}

TConvertInputs TBatchHost::RequestOf(int Row) {
    // TCustomProc applies the selected custom profile to the combos before reading them, so each
    // request reflects it.
    return Options.RequestOf(SourceList().Rows().RowToConvert(static_cast<size_t>(Row)));
}

void TBatchHost::MarkRow(int Row, const TFileOutcome& Outcome) {
    // A row index past the list's current end is ignored.
    if (Row < SourceList().RowCount())
        SourceList().SetOutcome(Row, Outcome);
}

void TBatchHost::ClearMarksOfCheckedRows() {
    SourceList().ClearCheckedOutcomes();
}

void TBatchHost::UnderwayChanged() {
    Main.BatchFileChanged();
}

void TBatchHost::ShowWarning(const std::string& Text) {
    Common.ShowMessageBox(FromEngineText(Text), 1);
}

void TBatchHost::ShowProgress() {
    Progress.StartFile();
    Progress.show(); // its show handler runs only when it was hidden
    Main.EnableControls(false);
}

void TBatchHost::HideProgress() {
    Progress.hide();
    Main.EnableControls(true);
}

void TBatchHost::StartRunner(const std::string& Command) {
    // Texts and the end report of an earlier file that arrive late are dropped.
    const int Serial = Driver->FileSerial();
    if (!Dispatcher) // one for the batch's whole life: the progress window outlives every runner
        Dispatcher = std::make_unique<TQueuedDispatcher>(Progress);
    // Assigning here destroys any previous runner.
    Runner = std::make_unique<TAdvanceSystem>(
        Command,
        [this, Serial](const std::string& Text) {
            if (Serial == Driver->FileSerial())
                Progress.ShowConvertProgress(FromEngineText(Text));
        },
        *Dispatcher, Log,
        [this, Serial](const TRunEnd& End) {
            if (Serial == Driver->FileSerial())
                Driver->RunEnded(End);
        });
    Runner->Start();
}

void TBatchHost::FreeRunner() {
    Runner.reset();
}

bool TBatchHost::EncoderRunning() const {
    // With no runner nothing is running; otherwise the runner's process group is looked up in the
    // process list.
    return Runner && Processes.EncoderRunning(Runner->Control()->Group());
}

bool TBatchHost::StopEncoder() {
    // Held here: the waits let the batch finish the file and free its runner.
    const std::shared_ptr<TRunControl> Run = Runner ? Runner->Control() : nullptr;
    // With no runner there is nothing to end, and the result is true.
    return !Run || Common.ProcessControl().StopEncoder(*Run);
}

bool TBatchHost::ShowOutputDirectoryChecked() const {
    return Main.ui->chkShowOutputDirectory->isChecked();
}

bool TBatchHost::ShutdownChecked() const {
    return Main.ui->chkShutdown->isChecked();
}

bool TBatchHost::ProgramWindowActive() const {
    // True when any window of this application is active.
    return QApplication::activeWindow() != nullptr;
}

void TBatchHost::NotifyDesktop(const std::string& Text) {
    Common.System.Notify(Text);
}

void TBatchHost::OpenOutputFolder(const std::string& Folder) {
    Common.ProcessControl().OpenFolder(Folder);
}

void TBatchHost::PowerOffAndQuit() {
    // The choices of this run are kept before the machine goes down.
    RunHandler([this] { Options.SaveUserSettings(); });
    Main.DropListJournal();
    Common.ProcessControl().ShutdownComputer();
    Progress.hide(); // quitting closes visible windows, which would ask first
    QCoreApplication::quit();
}

void TBatchHost::StartTimer(int Milliseconds) {
    // The timer is single-shot, and start restarts a wait that is still running, now with the new
    // length.
    Timer.start(Milliseconds);
}
