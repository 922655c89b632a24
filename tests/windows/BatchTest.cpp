// Whole batches from the main window with the real evc.exe on generated
// RealMedia files; the batch sees and ends only the encoders it started.
#include "BatchFixture.h"
#include "ListJournal.h"
#include "LogFile.h"
#include "MediaProbe.h"
#include "SourceListView.h"
#include "Unit_Converting.h"
#include "ui_Unit_Converting.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <atomic>
#include <gmock/gmock.h>
#include <set>
#include <spawn.h>
#include <thread>
#include <unistd.h>

using testing::Contains;
using testing::HasSubstr;

// posix_spawn below is given the test's own environment through this.
extern char** environ;

namespace {

const std::string Media = KORVALIN_TEST_MEDIA;

// Two files go through one batch. The second is trimmed to 1–4 s, and the output type changes
// while the first file is still encoding. The second file comes out as .mp3 with 3 s, and the
// first stays .3gp, so each file uses the options in force when its turn comes.
TEST_F(Batch, ConvertsEveryCheckedRowWithTheOptionsOfItsTime) {
    const QString Whole = QString::fromStdString(Media + "clip_rv20_ac3.rm");
    const QString Trimmed = QString::fromStdString(Media + "clip_rv10_ac3.rm");
    StartWithFiles({Whole, Trimmed});
    TSourceListView& List = *Main().dxTreeSourceFileInfo;
    ASSERT_EQ(List.RowCount(), 2);
    TRowCells Row = List.Row(1);
    Row[StartTimeColumn] = "00:00:01";
    Row[EndTimeColumn] = "00:00:04";
    List.SetRow(1, Row);
    // Each change of the per-file bar records its value together with its maximum, so that a full
    // bar for both the 6 s file and the 3 s cut can be checked later.
    std::set<std::pair<int, int>> FileBar; // the per-file bar's positions and ranges
    QProgressBar* Bar = frmConverting->ui->ProgressBar1;
    QObject::connect(Bar, &QProgressBar::valueChanged, [&](int Value) {
        FileBar.insert({Value, Bar->maximum()});
    });
    // Ctrl+S on the main window starts the batch just as the Convert button does.
    QTest::keyClick(FrmMainForm->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(frmConverting->isVisible());
    EXPECT_FALSE(Main().btnConvert->isEnabled());
    // While the first file is encoded, the output type changes for the second.
    ASSERT_TRUE(QTest::qWaitFor([] { return !frmConverting->StatusText().isEmpty(); }, 20000));
    // Changing the combo box alone is not enough; ApplyProfile must follow for the new type to
    // take effect.
    Main().cbbOutputFiletype->setCurrentIndex(4);
    CustomProc->ApplyProfile();
    ASSERT_TRUE(WaitForTheEnd());

    EXPECT_EQ(CustomProc->Batch().DoneCount(), 2);
    EXPECT_FALSE(frmConverting->isVisible());
    EXPECT_TRUE(Main().btnConvert->isEnabled());
    const TMediaInfo Video = ProbeMedia(Temp.Path("out/clip_rv20_ac3.3gp"));
    EXPECT_THAT(Video.Brand, testing::StartsWith("3gp"));
    EXPECT_EQ(Video.VideoCodec, "mpeg4");
    EXPECT_NEAR(Video.Duration, 6, 0.5);
    const TMediaInfo Audio = ProbeMedia(Temp.Path("out/clip_rv10_ac3.mp3"));
    EXPECT_EQ(Audio.AudioCodec, "mp3");
    EXPECT_NEAR(Audio.Duration, 3, 0.5);
    EXPECT_THAT(FileBar, testing::IsSupersetOf({std::pair(6, 6), std::pair(3, 3)})); // both ends
    // Exactly one "parameter: " line per file is expected in the log.
    const std::vector<std::string> Log = LogMessagesOf(Temp.Path("log.txt"));
    EXPECT_EQ(
        std::count_if(Log.begin(), Log.end(),
                      [](const std::string& Line) { return Line.starts_with("parameter: "); }),
        2);
    EXPECT_FALSE(EncoderLeft());
    const QModelIndex Name = List.model()->index(0, FileNameColumn);
    EXPECT_EQ(Name.data(Qt::AccessibleDescriptionRole).toString().toStdString(),
              "Converted to " + Temp.Path("out/clip_rv20_ac3.3gp"));
    EXPECT_FALSE(Name.data(Qt::DecorationRole).isNull()) << "the row carries its mark";
    EXPECT_TRUE(Dialogs.Messages.empty()) << "nothing failed";
    // Nothing is recorded, because the show-output-directory box was left unchecked.
    EXPECT_THAT(Children.Actions, testing::ElementsAre()); // "Show output directory" is off
}

TEST_F(Batch, StoppingEndsTheEncoderAndLeavesNoOutput) {
    StartWithFiles({QString::fromStdString(Media + "long_rv10_ac3.rm")});
    Main().chkShowOutputDirectory->setChecked(true);
    Dialogs.ConfirmAnswers = {false, true}; // No first: nothing happens
    Click(Main().btnConvert);
    ASSERT_TRUE(QTest::qWaitFor([] { return !frmConverting->StatusText().isEmpty(); }, 20000));
    // The first Stop is answered No, so the window stays; the second is answered Yes and closes
    // it.
    Click(frmConverting->ui->btnStop);
    EXPECT_TRUE(frmConverting->isVisible());
    Click(frmConverting->ui->btnStop);
    EXPECT_FALSE(frmConverting->isVisible());
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_FALSE(EncoderLeft());
    // The output folder is empty, so the stopped encoder left no file, not even a hidden one.
    EXPECT_TRUE(std::filesystem::is_empty(Temp.Path("out"))) << "not even a hidden partial file";
    EXPECT_THAT(Dialogs.Prompts, Contains("Are you sure you want to stop the work ? "));
    // Although the show-output-directory box is checked, a stopped batch runs no end-of-batch
    // action.
    EXPECT_TRUE(Children.Actions.empty()) << "no end-of-batch action after Stop";
    EXPECT_TRUE(Dialogs.Messages.empty());
}

// An encoder of another program, here one the test starts, is neither ended
// by a Stop nor waited for.
TEST_F(Batch, AnotherProgramsEncoderSurvivesAStopAndDoesNotHoldTheBatch) {
    // A copy of the fake encoder, named evc.exe like the real one but in another folder, sleeps
    // for 60 s; its process is not the batch's own child.
    std::filesystem::create_directory(Temp.Path("other"));
    std::string Other = Temp.Path("other/evc.exe");
    std::filesystem::copy_file(FAKE_ENCODER, Other);
    char* Argv[] = {Other.data(), const_cast<char*>("--sleep"), const_cast<char*>("60000"),
                    nullptr};
    pid_t OtherPid = 0;
    ASSERT_EQ(posix_spawn(&OtherPid, Argv[0], nullptr, nullptr, Argv, environ), 0);
    StartWithFiles({QString::fromStdString(Media + "long_rv10_ac3.rm"),
                    QString::fromStdString(Media + "short_rv10_ac3.rm")});
    Dialogs.ConfirmAnswers = {true};
    Click(Main().btnConvert);
    ASSERT_TRUE(QTest::qWaitFor([] { return !frmConverting->StatusText().isEmpty(); }, 20000));
    Click(frmConverting->ui->btnStop);
    // The batch ends even though the other evc.exe is still running, and the test then expects
    // that process to be still alive.
    EXPECT_TRUE(WaitForTheEnd());
    EXPECT_TRUE(IsProcessAlive(OtherPid));
    kill(OtherPid, SIGKILL);
    // The other encoder is killed, and WaitForExit is expected to report the signal as 128 +
    // SIGKILL.
    EXPECT_EQ(WaitForExit(OtherPid, std::chrono::seconds(5)), 128 + SIGKILL);
}

TEST_F(Batch, AFileThatCannotBeWrittenIsNamedWithTheEncodersReason) {
    const std::string Source = Media + "clip_rv20_ac3.rm";
    StartWithFiles({QString::fromStdString(Source)});
    // Writing into /sys fails, so the encoder's own error becomes the reason given in the report.
    Main().edtOutputFolder->setText("/sys"); // takes no new file, whoever asks
    Click(Main().btnConvert);
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    // The report lists the source path, followed by the encoder's reason, which names the output
    // path it could not write.
    EXPECT_THAT(Dialogs.Messages[0].first.toStdString(),
                testing::StartsWith("These files were not converted:\n" + Source +
                                    " (Cannot write '/sys/clip_rv20_ac3.3gp': "));
}

// Closing the main window ends the running encoder at once and asks nothing. The second file never
// starts, and the list journal stays marked as converting.
TEST_F(Batch, ClosingTheMainWindowEndsTheEncoderAndTheBatchWithoutAsking) {
    StartWithFiles({QString::fromStdString(Media + "long_rv10_ac3.rm"),
                    QString::fromStdString(Media + "clip_rv20_ac3.rm")});
    Click(Main().btnConvert);
    ASSERT_TRUE(QTest::qWaitFor([] { return !frmConverting->StatusText().isEmpty(); }, 20000));
    FrmMainForm->close();
    EXPECT_FALSE(EncoderLeft());
    EXPECT_TRUE(std::filesystem::is_empty(Temp.Path("out"))); // the second file never started
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_FALSE(EncoderLeft());
    EXPECT_TRUE(Dialogs.Prompts.empty());
    EXPECT_TRUE(ReadJournalText(Temp.Read("list-journal.txt")).Converting) << "kept for next time";
}

// The windows in a child process of the test, killed the moment the first
// file's output appears: the encoder ends with them and leaves no partial
// file, and the next start offers the list back with that row done, so that
// Convert makes no second copy of it.
TEST_F(Batch, AWindowKilledAsAnOutputAppearsOffersTheRestBack) {
    // When this environment variable is set, the same test binary runs as the child and uses the
    // folder it names.
    const char* const ChildFolder = "KORVALIN_FOLDER_OF_KILLED_WINDOW";
    const QStringList Files = {QString::fromStdString(Media + "three_seconds_rv20_ac3.rm"),
                               QString::fromStdString(Media + "long_rv10_ac3.rm"),
                               QString::fromStdString(Media + "clip_rv20_ac3.rm")};
    if (const char* Folder = std::getenv(ChildFolder)) { // the child, on the test's folder
        Folders = TAppFolders(Folder);
        StartWithFiles(Files);
        Main().edtOutputFolder->setText(QString(Folder) + "out");
        Click(Main().btnConvert);
        // The parent watches the child's output for this line, which carries the child's pid.
        std::printf("converting %d\n", getpid());
        std::fflush(stdout);
        // The child only waits here, since the parent is expected to kill it; surviving 60 s fails
        // the child.
        QTest::qWait(60000);
        FAIL() << "not killed";
    }
    const std::string First = Temp.Path("out/three_seconds_rv20_ac3.3gp");
    // Window and Ended are shared between the killer thread and the test thread, so both are
    // atomic.
    std::atomic<pid_t> Window = 0;
    std::atomic<bool> Ended = false;
    // The killer polls every 200 µs until the child's pid is known and the first output file
    // exists. Then it kills the child, unless the child has already ended.
    std::thread Killer([&] { // looks far more often than the window writes its journal
        while (!Ended && !(Window != 0 && std::filesystem::exists(First)))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (!Ended)
            kill(Window, SIGKILL);
    });
    // The child reruns this very test through /proc/self/exe with a gtest filter. Its output
    // callback records the pid as soon as "converting" appears.
    const TChildResult Child = RunChild(
        {"/proc/self/exe", std::string("--gtest_filter=Batch.") +
                               testing::UnitTest::GetInstance()->current_test_info()->name()},
        [&](pid_t Pid, const std::string& Output) {
            if (Output.find("converting") != std::string::npos)
                Window = Pid;
        },
        std::chrono::minutes(2),
        // The child's own folder goes with the test's.
        {std::string(ChildFolder) + "=" + Temp.Folder(), "TMPDIR=" + Temp.Folder()});
    // Ended lets the killer thread stop if the child finished without the first output ever
    // appearing.
    Ended = true;
    Killer.join();
    ASSERT_EQ(Child.ExitCode, 128 + SIGKILL) << Child.Output;
    // The test waits up to 5 s until ProcessNames reports nothing for the output folder.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ProcessNames(Temp.Path("out")); }, 5000));
    std::vector<std::string> Outputs;
    for (const auto& Entry : std::filesystem::directory_iterator(Temp.Path("out")))
        Outputs.push_back(Entry.path().filename());
    EXPECT_THAT(Outputs, testing::ElementsAre("three_seconds_rv20_ac3.3gp")) << "no partial file";

    // On the next start, the one prompt offers to restore the list, and the answer is Yes.
    Dialogs.ConfirmAnswers = {true};
    Start();
    TSourceListView& List = *Main().dxTreeSourceFileInfo;
    ASSERT_TRUE(QTest::qWaitFor([&] { return List.RowCount() == 3; }, 20000));
    ASSERT_EQ(Dialogs.Prompts.size(), 1u);
    EXPECT_THAT(Dialogs.Prompts[0].toStdString(),
                testing::StartsWith(
                    "Korvalin ended unexpectedly while converting. Restore the list as saved at "));
    for (int Row = 0; Row < 3; ++Row)
        EXPECT_EQ(List.Row(Row)[FileNameColumn], Files[Row].toStdString());
    // The first row comes back unchecked, and its outcome points at the finished file, so Convert
    // will not encode it a second time.
    EXPECT_EQ(List.Row(0)[CheckStatusColumn], "False") << "done: no second copy";
    EXPECT_EQ(List.Rows().Outcome(0).Output, First);
    for (const int Rest : {1, 2}) {
        EXPECT_EQ(List.Row(Rest)[CheckStatusColumn], "True");
        EXPECT_EQ(List.Rows().Outcome(Rest).Kind, TFileOutcome::TKind::None);
    }
    // Closing with no batch running removes the journal.
    FrmMainForm->close(); // no batch: the list is not kept
    EXPECT_FALSE(Temp.Exists("list-journal.txt"));
}

// The recording system and no encoder beside the program: every run fails to start.
using BatchWithoutEncoder = WindowTest;

// The prober gives every file 60 s, and since no encoder is present each run fails to start.
// Closing the window asks first: No keeps the batch going, Yes stops it. The show-output-directory
// action still runs afterwards, and the stopped file is not reported as failed.
TEST_F(BatchWithoutEncoder, CloseBoxAsksThenLetsTheEndActionsRun) {
    Prober.Default = 60;
    Start();
    CommonLib->AddSourceFiles(*Main().dxTreeSourceFileInfo,
                              {QString::fromStdString(Temp.Write("a.rm", "x"))});
    Main().chkShowOutputDirectory->setChecked(true);
    Main().edtOutputFolder->setText(QString::fromStdString(Temp.Path("out")));
    Dialogs.ConfirmAnswers = {false, true};
    Click(Main().btnConvert);
    ASSERT_TRUE(frmConverting->isVisible());
    frmConverting->close();
    EXPECT_TRUE(frmConverting->isVisible()); // No: the batch goes on
    frmConverting->close();
    EXPECT_FALSE(frmConverting->isVisible());
    EXPECT_TRUE(Main().btnConvert->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([] { return !CustomProc->Batch().Running(); }, 20000));
    EXPECT_THAT(Dialogs.Prompts, testing::ElementsAre("Are you sure to stop processing ?",
                                                      "Are you sure to stop processing ?"));
    // The recorded action opens the output folder with a trailing slash added.
    EXPECT_THAT(System.Actions, Contains("open " + Temp.Path("out/")));
    EXPECT_TRUE(Dialogs.Messages.empty()); // the file the user stopped is not reported as failed
}

TEST_F(BatchWithoutEncoder, StatusSpansTheBarAndTheTimeLeftFollowsTheEncoder) {
    Prober.Default = 60;
    Start();
    CommonLib->AddSourceFiles(*Main().dxTreeSourceFileInfo,
                              {QString::fromStdString(Temp.Write("a.rm", "x")),
                               QString::fromStdString(Temp.Write("b.rm", "x"))});
    // The first of two 60 s files, in the pause before its encoder starts.
    Click(Main().btnConvert);
    ASSERT_TRUE(frmConverting->isVisible());
    const QLabel* TimeLeft = frmConverting->ui->lblTimeLeft;
    // Before any progress line arrives, the label reads "Estimating…".
    EXPECT_EQ(TimeLeft->text(), "Estimating\u2026");
    // An encoder converting 8 s of the file every second.
    QElapsedTimer Clock;
    Clock.start();
    // Progress lines report 8 s of the file for every second of wall time, for about 3.5 s, so the
    // encoder reaches about 28 s.
    for (int Seconds = 0; Clock.elapsed() < 3500; QTest::qWait(100)) {
        Seconds = static_cast<int>(Clock.elapsed() * 8 / 1000);
        frmConverting->ShowConvertProgress(QString("frame=  250 q=2.0 size=     512kB time=%1.00 "
                                                   "bitrate= 419.4kbits/s %2")
                                               .arg(Seconds)
                                               .arg(QString(200, 'x')));
    }
    const std::optional<TTimeLeft> Left = frmConverting->TimeLeft();
    ASSERT_TRUE(Left);
    EXPECT_NEAR(Left->Speed, 8, 1.5);
    // At 8 s per second, the 32 s of the file still left take about 4 s.
    EXPECT_NEAR(Left->FileSeconds, (60 - 28) / 8.0, 1.5);
    EXPECT_GT(Left->BatchSeconds, Left->FileSeconds + 2 + 7); // the pause and the second file
    EXPECT_THAT(TimeLeft->text().toStdString(), HasSubstr("\u00d7 real time"));
    EXPECT_THAT(TimeLeft->text().toStdString(), HasSubstr("for all"));

    // The encoder's long text runs across the whole bar, and the window keeps its size.
    const QWidget* Panel = frmConverting->ui->statState->findChild<QLabel*>();
    // The status label must stretch to within 30 pixels of the bar's full width, and the window
    // keeps its fixed 460 × 232 size.
    EXPECT_GT(Panel->width(), frmConverting->ui->statState->width() - 30);
    EXPECT_EQ(frmConverting->size(), QSize(460, 232));
    // The batch is stopped so that the test does not end while the batch is still running.
    CustomProc->Batch().RequestStop(true);
    ASSERT_TRUE(QTest::qWaitFor([] { return !CustomProc->Batch().Running(); }, 20000));
}

// Pressing Convert with an empty list shows only the warning and never opens the converting
// window.
TEST_F(Batch, EmptyListOnlyWarns) {
    Start();
    Click(Main().btnConvert);
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0].first,
              "Please add media files you want to convert into the list.");
    EXPECT_FALSE(frmConverting->isVisible());
}

} // namespace
