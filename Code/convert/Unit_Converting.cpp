/*
 * Runs the progress dialog of a batch conversion, showing the current file, a file bar and a total
 * bar, a counter, the time left and the encoder's latest line. On the first file, while the dialog
 * is still hidden, StartFile records the checked rows and their cut lengths for the estimator.
 * Output texts arrive through ShowConvertProgress and move the bars, and a half-second timer
 * animates the dialog and refreshes the time left. Stop and close ask first, ask the driver to
 * stop and end the encoder. ShowBatch must come first, because it sets the driver and the host the
 * dialog uses.
 */
#include "Unit_Converting.h"

#include "BatchHost.h"
#include "DialogFrame.h"
#include "ElidedLabel.h"
#include "ElidedPath.h"
#include "EventHandlers.h"
#include "Globals.h"
#include "ProgressRules.h"
#include "QtText.h"
#include "SourceListView.h"
#include "Unit_CommonLib.h"
#include "Unit_Convert.h"
#include "ui_Unit_Convert.h"
#include "ui_Unit_Converting.h"

#include <QCloseEvent>

TfrmConverting::TfrmConverting(QWidget* Parent)
    : QDialog(Parent, FixedDialogFrame), ui(std::make_unique<Ui::TfrmConverting>()),
      Panel(new TElidedLabel) {
    ui->setupUi(this);
    Panel->setMinimumWidth(50);
    // The size after setupUi becomes fixed, before the status panel is added.
    setFixedSize(size());
    ui->statState->addWidget(Panel, 1); // the bar's last panel reaches its right end
    connect(ui->btnStop, &QPushButton::clicked, this,
            Handler(this, &TfrmConverting::btnStop1Click));
    connect(&tmrChanging, &QTimer::timeout, this, Handler(this, &TfrmConverting::tmrChangingTimer));
    // The timer runs from construction on, also while the dialog is hidden.
    tmrChanging.start(500);
}

TfrmConverting::~TfrmConverting() = default;

void TfrmConverting::showEvent(QShowEvent* Event) {
    // Spontaneous shows come from the window system and leave position and display alone; only a
    // call to show() recentres the dialog and resets it.
    if (!Event->spontaneous()) {
        if (parentWidget()) // centred on the main window
            move(parentWidget()->geometry().center() - rect().center());
        RunHandler([this] { FormShow(); });
    }
    QDialog::showEvent(Event);
}

void TfrmConverting::FormShow() {
    AnimationStep = 0;
    ShowCurrentFile();
    ui->lblPersent->setText("Current: 1, Total: " + QString::number(Batch().TotalCount()));
    for (QProgressBar* Bar : {ui->pbTotal, ui->ProgressBar1}) {
        // Both bars stand empty on a 0..1 range until the texts of the file give them real ranges.
        Bar->setRange(0, 1);
        Bar->setValue(0);
    }
}

void TfrmConverting::ShowCurrentFile() {
    const QString Path = FromEngineText(Batch().Current().Source);
    QLabel* Label = ui->lblCurFileName;
    // The path is shortened to the label's inner width.
    Label->setText(ElidePath(Path, Label->fontMetrics(), Label->contentsRect().width()));
    Label->setToolTip(Path); // the whole path, also for screen readers
    Label->setAccessibleName(Path);
}

void TfrmConverting::ShowTimeLeft() {
    ui->lblTimeLeft->setText(QString::fromStdString(TimeLeftText(TimeLeft())));
}

void TfrmConverting::tmrChangingTimer() {
    AnimationStep = NextAnimationStep(AnimationStep);
    ShowTimeLeft(); // also while the encoder says nothing
    // The animation text also takes the file bar's value.
    ui->lblInfo->setText(
        QString::fromStdString(AnimationText(AnimationStep, ui->ProgressBar1->value())));
}

void TfrmConverting::ShowConvertProgress(const QString& Text) {
    LatestText = Text;
    // The narrow panel shows the text's last line; the whole text is kept.
    const QStringList Lines = QString(Text).replace('\r', '\n').split('\n', Qt::SkipEmptyParts);
    Panel->setText(Lines.isEmpty() ? QString() : Lines.last());
    Panel->setToolTip(Panel->text());
    ShowCurrentFile();
    actRefreshProgressExecute();
}

QString TfrmConverting::StatusText() const {
    return LatestText;
}

void TfrmConverting::StartBatch() {
    const TSourceListView& List = *FrmMainForm->ui->dxTreeSourceFileInfo;
    // Only the checked rows, in list order, make up the batch; BatchRows stays ascending, which
    // the lower_bound in StartFile needs.
    BatchRows.clear();
    std::vector<double> Lengths;
    for (int Row = 0; Row < List.RowCount(); ++Row) {
        const TRowCells& Cells = List.Row(Row);
        if (Cells[CheckStatusColumn] != "True")
            continue;
        BatchRows.push_back(Row);
        // Each row's cut length in seconds is handed to the estimator.
        Lengths.push_back(static_cast<double>(CutSecondsOf(SourceRowOf(Cells))));
    }
    Estimator.StartBatch(std::move(Lengths));
    BatchClock.start();
}

void TfrmConverting::StartFile() {
    if (!isVisible()) // the first file of a batch
        StartBatch();
    // The turn is the current row's position among the batch rows; e.g. batch rows 1, 4 and 6 with
    // file index 4 give turn 1.
    const auto Turn = std::lower_bound(BatchRows.begin(), BatchRows.end(), Batch().FileIndex());
    Estimator.StartFile(Now(), static_cast<size_t>(Turn - BatchRows.begin()));
    ShowTimeLeft();
    ui->ProgressBar1->setValue(0);
    // The previous file's text is cleared, so its seconds are not read for this file.
    LatestText.clear();
    Panel->clear();
    Panel->setToolTip(QString());
}

void TfrmConverting::actRefreshProgressExecute() {
    TBatchDriver& Running = Batch();
    if (!Running.CountOutputText()) // the first text of a file tells nothing yet
        return;
    QProgressBar* File = ui->ProgressBar1;
    if (const auto Total =
            TotalBar({File->maximum(), File->value()}, Running.DoneCount(), Running.TotalCount())) {
        ui->pbTotal->setRange(0, Total->Maximum);
        ui->pbTotal->setValue(Total->Position);
    }
    ui->lblPersent->setText(
        QString::fromStdString(CounterText(Running.DoneCount(), Running.TotalCount())));
    // The cut as the list shows it: a run to a source's end may ask for a
    // little more, which the bar does not wait for.
    const TPreparedFile& Current = Running.Current();
    const std::optional<int> Maximum = FileBarMaximum(
        std::to_string(CutSecondsOf({Current.Source, Current.StartTime, Current.EndTime})));
    // Without a maximum, the range falls back to 0..1.
    File->setRange(0, Maximum.value_or(1));
    if (!Maximum) { // no usable length: the bar stands full
        File->setValue(1);
        return;
    }
    // The seconds are taken from the latest text; the bar gets them clamped, but the estimator
    // gets them as reported.
    if (const auto Seconds = TFileJob::ReportedSecondsOf(Current, ToEngineText(StatusText()))) {
        File->setValue(std::clamp(*Seconds, 0, *Maximum));
        Estimator.Report(Now(), *Seconds);
        ShowTimeLeft();
    }
}

void TfrmConverting::ShowBatch(TBatchDriver& Driver, TBatchHost& Host) {
    BatchShown = &Driver;
    EncoderHost = &Host;
}

void TfrmConverting::StopEncoder() const {
    EncoderHost->StopEncoder();
}

void TfrmConverting::btnStop1Click() {
    // Declining leaves the batch running and the dialog unchanged.
    if (!CommonLib->Dialogs.Confirm("Are you sure you want to stop the work ? "))
        return;
    Batch().RequestStop(true);
    EncoderHost->HideProgress(); // and the main window is usable again
    StopEncoder();
    ui->ProgressBar1->setValue(0);
    // A 0..0 range makes Qt show the total bar as a busy indicator.
    ui->pbTotal->setRange(0, 0);
    ui->pbTotal->setValue(0);
    ui->lblPersent->setText("Current: 1, Total: ...");
}

bool TfrmConverting::FormClose() {
    if (!Batch().Running()) // nothing to stop
        return true;
    if (!CommonLib->Dialogs.Confirm("Are you sure to stop processing ?"))
        return false;
    EncoderHost->HideProgress();
    // Unlike the Stop button, the progress window is hidden before the stop request here.
    Batch().RequestStop(false);
    StopEncoder();
    return true;
}

void TfrmConverting::closeEvent(QCloseEvent* Event) {
    bool Closed = false;
    RunHandler([&] { Closed = FormClose(); });
    Event->setAccepted(Closed);
}

void TfrmConverting::reject() {
    close(); // Esc asks like the close box
}
