#pragma once

#include "AdvanceSystem.h"
#include "BatchDriver.h"

#include <QTimer>
#include <memory>

class TAppFunc;
class TCommonLib;
class TCustomProc;
class TFrmMainForm;
class TSourceListView;
class TSysFunc;
class TfrmConverting;

// The batch driver's view of the windows and the system: the source list, the
// progress window, the runner of the current file, the process list and the
// end-of-batch actions, with a Qt timer for its waits.
class TBatchHost : public IBatchHost {
public:
    TBatchHost(TFrmMainForm& Main, TfrmConverting& Progress, const TCustomProc& Options,
               const TCommonLib& Common, const TAppFunc& Log, const TSysFunc& Processes);
    ~TBatchHost() override;
    void SetDriver(TBatchDriver& Batch) { Driver = &Batch; }

    int RowCount() const override;
    bool RowChecked(int Row) const override;
    std::string RowSource(int Row) const override;
    TConvertInputs RequestOf(int Row) override;
    void MarkRow(int Row, const TFileOutcome& Outcome) override;
    void ClearMarksOfCheckedRows() override;
    void UnderwayChanged() override;
    void ShowWarning(const std::string& Text) override;
    void ShowProgress() override;
    void HideProgress() override;
    void StartRunner(const std::string& Command) override;
    void FreeRunner() override;
    bool EncoderRunning() const override;
    // Ends the current file's encoder and waits until it is gone; false when
    // it could not be ended.
    bool StopEncoder();
    bool ProgramWindowActive() const override;
    void NotifyDesktop(const std::string& Text) override;
    bool ShowOutputDirectoryChecked() const override;
    bool ShutdownChecked() const override;
    void OpenOutputFolder(const std::string& Folder) override;
    void PowerOffAndQuit() override;
    void StartTimer(int Milliseconds) override;

private:
    TSourceListView& SourceList() const;

    TFrmMainForm& Main;
    TfrmConverting& Progress;
    const TCustomProc& Options;
    const TCommonLib& Common;
    const TAppFunc& Log;
    const TSysFunc& Processes;
    TBatchDriver* Driver = nullptr;
    QTimer Timer;
    std::unique_ptr<IOutputDispatcher> Dispatcher;
    std::unique_ptr<TAdvanceSystem> Runner;
};
