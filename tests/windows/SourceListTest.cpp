/*
 * Drives the main window's source list through the user's ways in and checks the rows, dialogs,
 * logs and files that result. The ways in are adding by call, Ctrl+O and the open button, drops on
 * the list or the window, removal, clearing, cell editors and header drags. Before Start, each
 * test sets the fake prober's durations by file name, scripts the dialog answers, and writes files
 * in the test's temporary folder. Dialogs records messages and prompts in the order they appear.
 * After a drop, tests wait on the row count with qWaitFor before checking paths. The journal tests
 * call ReleaseApplication between phases so that each Start reads the journal left on disk.
 */
#include "CodeErrorForm.h"
#include "InitFileForm.h"
#include "LogFile.h"
#include "PreviewPlayer.h"
#include "SourceListView.h"
#include "Unit_ConfigInfo.h"
#include "WindowFixture.h"
#include "ui_CodeErrorForm.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QListWidget>
#include <QMimeData>
#include <QTimeEdit>
#include <QTimer>
#include <gmock/gmock.h>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Pair;

namespace {

// Fixture for the list tests: seeds the prober with durations by bare file name and gives helpers
// to make files, drop them and open cell editors.
class SourceList : public WindowTest {
protected:
    SourceList() {
        // Keys are matched by exact name, so a.rm (5400 s, shown as 01:30:00) and A.rm (30 s) are
        // different entries; b.rm's 600 s is the ten minutes the editing test relies on.
        Prober.Seconds = {{"a.rm", 5400}, {"A.rm", 30},    {"MOVIE.RMVB", 600}, {"b.rm", 600},
                          {"c.rm", 600},  {"talk.ra", 60}, {"FILM.RV", 60}};
    }
    // The main form's source list; usable only after Start has built the window.
    TSourceListView& List() const { return *Main().dxTreeSourceFileInfo; }
    // A file of the given size in the test's folder; its full path.
    QString File(const std::string& Name, size_t Size = 100) {
        // Size is the content length, so 1536 bytes later shows as 1.5 KB in the size column.
        return QString::fromStdString(Temp.Write(Name, std::string(Size, 'x')));
    }
    // Sends a drag-enter before the drop, in the order a real drag delivers them, with every path
    // as a local-file URL.
    void Drop(QWidget* Target, const QStringList& Files) {
        // Both events only borrow the mime data; sendEvent is synchronous, so this stack object
        // outlives them.
        QMimeData Data;
        QList<QUrl> Urls;
        for (const QString& Path : Files)
            Urls << QUrl::fromLocalFile(Path);
        Data.setUrls(Urls);
        QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &Enter);
        QDropEvent Drop(QPointF(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &Drop);
    }
    // The time editor of the first row's cell, opened by a click as the user opens it.
    QTimeEdit* OpenEditor(int Column) {
        // Row 0 gives the y coordinate, and x lies 5 pixels into the wanted column's header
        // section, so the click lands in that cell even after columns are resized.
        const QRect Cell = List().visualRect(List().model()->index(0, 0));
        const int X = List().header()->sectionViewportPosition(Column) + 5;
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, QPoint(X, Cell.center().y()));
        // Null when no QTimeEdit sits on the cell after the click; the callers assert against
        // that.
        return qobject_cast<QTimeEdit*>(List().indexWidget(List().model()->index(0, Column)));
    }
    // Adds three files by direct call; the assertion ends only this helper, but it still marks the
    // test failed.
    void AddThreeRows() {
        CommonLib->AddSourceFiles(List(), {File("a.rm"), File("b.rm"), File("c.rm")});
        ASSERT_EQ(List().RowCount(), 3);
    }
};

// Only three of the ten paths become rows. The second A is a repeat, and movie.rm.avi and
// movie.rmx have extensions that are not accepted. Short, noise.rm, the quoted name and the
// undecodable name are refused with messages. A.rm and MOVIE.RMVB show that names differ by case
// while extensions match in any case.
TEST_F(SourceList, AddsPlayableRealMediaFilesInOrderOnce) {
    Start();
    const QString A = File("a.rm", 1536);
    // Starts with the .RMF marker but holds only 100 bytes, so it is reported as too short or
    // damaged rather than as the wrong kind of file.
    const QString Short =
        QString::fromStdString(Temp.Write("short.rm", ".RMF" + std::string(96, 0)));
    // What a name that is not valid text becomes on its way in.
    const QString Undecodable = QString::fromStdString(Temp.Path("caf")) + QChar(0xFFFD) + ".rm";
    CommonLib->AddSourceFiles(List(), {A, Short, File("movie.rm.avi"), File("movie.rmx"), A,
                                       File("A.rm"), File("MOVIE.RMVB"), File("noise.rm"),
                                       File("quote\".rm"), Undecodable});
    ASSERT_EQ(List().RowCount(), 3);
    // The columns are check, path, size, duration, start, end and cut duration; a new row starts
    // at zero and ends at the full duration, so the cut equals the duration.
    EXPECT_THAT(List().Row(0), ElementsAre("True", A.toStdString(), "1.5 KB", "01:30:00",
                                           "00:00:00", "01:30:00", "01:30:00"));
    EXPECT_THAT(Paths(), ElementsAre(A.toStdString(), Temp.Path("A.rm"), Temp.Path("MOVIE.RMVB")));
    ASSERT_EQ(Dialogs.Messages.size(), 2u); // the quote, then one dialog for both unreadable
    EXPECT_THAT(Dialogs.Messages[0].first.toStdString(), testing::HasSubstr("quote\".rm"));
    // The unreadable files share one message in the order they were given, each with its size and
    // reason; the undecodable name is given with no size.
    EXPECT_EQ(Dialogs.Messages[1].first,
              "codec error: " + Short + " (100 B: shorter than a second, or damaged or cut off), " +
                  File("noise.rm") + " (100 B: not a RealMedia file), " + Undecodable +
                  " (the file's name is not valid text; rename it)");
    // Adding selects the first row.
    EXPECT_TRUE(List().selectionModel()->isRowSelected(0));
}

// The picked list repeats B; the rows keep the dialog's order without the repeat, and the picks'
// folder is saved as InitDir in the user settings.
TEST_F(SourceList, OpenButtonAddsThePickedFilesAndKeepsTheirFolder) {
    std::filesystem::create_directory(Temp.Path("films"));
    const QString A = File("films/a.rm"), B = File("films/b.rm");
    // One scripted answer for the file dialog, used by the Ctrl+O below.
    Dialogs.FileAnswers = {QStringList{B, A, B}};
    Start();
    QTest::keyClick(FrmMainForm->windowHandle(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(FrmInitFileForm->isVisible());
    EXPECT_THAT(Paths(), ElementsAre(B.toStdString(), A.toStdString()));
    ASSERT_EQ(Dialogs.Prompts.size(), 1u);
    // The prompt records the start folder, here the home folder, followed by the filter string
    // given to the dialog.
    EXPECT_EQ(Dialogs.Prompts[0],
              "open " + QDir::homePath() +
                  "/ Supported Files|*.rm;*.rmvb;*.ra;*.rv;|RM Files (*.rm)|*.rm|"
                  "RMVB Files (*.rmvb)|*.rmvb|RealAudio Files (*.ra)|*.ra");
    EXPECT_THAT(Temp.Read("Config/UserSettings.ini"),
                testing::HasSubstr("InitDir=" + Temp.Path("films/")));
}

// Bad fails the probe, and B is deleted by the hook right after it is probed, so adding stops at
// B: only A becomes a row and C is never added.
TEST_F(SourceList, FileThatVanishesAfterProbingStopsTheAddingWithAMessage) {
    const QString A = File("a.rm"), Bad = File("bad.rm"), B = File("b.rm"), C = File("c.rm");
    // Runs inside the probe of each path; removing b.rm here makes it vanish between probing and
    // adding.
    Prober.OnProbe = [&](const std::string& Path) {
        if (Path == B.toStdString())
            std::filesystem::remove(Path);
    };
    Dialogs.FileAnswers = {QStringList{A, Bad, B, C}};
    Start();
    Click(Main().btnOpenFile);
    EXPECT_FALSE(FrmInitFileForm->isVisible()); // closed after the error too
    EXPECT_THAT(Paths(), ElementsAre(A.toStdString()));
    ASSERT_EQ(Dialogs.Messages.size(), 2u); // what could not be read is still told, first
    EXPECT_EQ(Dialogs.Messages[0].first, "codec error: " + Bad + " (100 B: not a RealMedia file)");
    EXPECT_THAT(Dialogs.Messages[1].first.toStdString(), testing::StartsWith("Cannot open file"));
    // Cleared after the partial add, the list takes the same files again.
    Click(Main().btnClearFile);
    // Given in reverse order, the rows follow this call, showing that nothing from the partial add
    // still blocks these paths.
    CommonLib->AddSourceFiles(List(), {C, A});
    EXPECT_THAT(Paths(), ElementsAre(C.toStdString(), A.toStdString()));
}

// Drops go through worker probes; this test checks that rows appear in path order, not in the
// order probes finish.
TEST_F(SourceList, RowsKeepThePathOrderWhicheverWorkerFinishesFirst) {
    // The first file takes longest: the files after it are probed meanwhile.
    std::atomic<bool> LaterProbed = false;
    Prober.OnProbe = [&](const std::string& Path) {
        if (!Path.ends_with("/a.rm"))
            LaterProbed = true;
        // The slow a.rm probe returns once any other file has been probed, and gives up after 100
        // waits of 10 ms, one second in all.
        for (int Wait = 0; Path.ends_with("/a.rm") && !LaterProbed && Wait < 100; ++Wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    Start();
    const QString A = File("a.rm"), B = File("b.rm"), C = File("c.rm");
    // A given twice, and B again after C, still yields three rows in first-seen order.
    Drop(List().viewport(), {A, B, A, C, B}); // each file once
    ASSERT_TRUE(QTest::qWaitFor([&] { return List().RowCount() == 3; }));
    EXPECT_THAT(Paths(), ElementsAre(A.toStdString(), B.toStdString(), C.toStdString()));
    // The second drop mixes two listed paths with one new file; only the new one is appended, and
    // the duplicates raise no message.
    Drop(List().viewport(), {C, File("MOVIE.RMVB"), A}); // and once in the list
    ASSERT_TRUE(QTest::qWaitFor([&] { return List().RowCount() == 4; }));
    EXPECT_EQ(Paths().back(), Temp.Path("MOVIE.RMVB"));
    EXPECT_TRUE(Dialogs.Messages.empty());
}

// Removes rows 1, 3, 4 and 7 of ten, which leaves rows 0, 2, 5, 6, 8 and 9, then checks where
// focus and selection land.
TEST_F(SourceList, RemovingAScatteredSelectionKeepsExactlyTheOtherRows) {
    QStringList Files;
    for (int Index = 0; Index < 10; ++Index) {
        Files << File("f" + std::to_string(Index) + ".rm");
        // Durations 60 to 69 s make the preview's marked duration name the file it holds: 66 means
        // f6.rm.
        Prober.Seconds["f" + std::to_string(Index) + ".rm"] = 60 + Index;
    }
    Start();
    struct TCase {
        int Focused;
        int FocusedAfter; // -1: the row above the focused one went too
    };
    // Focused on row 7, the row above it is 6; after four removals row 6 is at index 3. Focused on
    // row 4, the row above it (row 3) is removed too, so nothing stays selected.
    for (const TCase Case : {TCase{7, 3}, TCase{4, -1}}) {
        SCOPED_TRACE(Case.Focused);
        Click(Main().btnClearFile);
        CommonLib->AddSourceFiles(List(), Files);
        List().clearSelection(); // of the first row, which the adding selected
        for (const int Row : {1, 3, 4, 7})
            List().selectionModel()->select(List().model()->index(Row, 0),
                                            QItemSelectionModel::Select |
                                                QItemSelectionModel::Rows);
        // NoUpdate moves the current index without touching the selection, so focus sits on one of
        // the selected rows.
        List().selectionModel()->setCurrentIndex(List().model()->index(Case.Focused, 0),
                                                 QItemSelectionModel::NoUpdate);
        Click(Main().btnRemoveFile);
        std::vector<std::string> Kept;
        for (const int Row : {0, 2, 5, 6, 8, 9})
            Kept.push_back(Files[Row].toStdString());
        EXPECT_EQ(Paths(), Kept);
        if (Case.FocusedAfter < 0) {
            EXPECT_TRUE(List().SelectedRows().empty());
            continue;
        }
        // Index 3 after removal is f6.rm, and the preview shows its 66 seconds as marked.
        EXPECT_EQ(List().currentIndex().row(), Case.FocusedAfter);
        EXPECT_THAT(List().SelectedRows(), ElementsAre(Case.FocusedAfter));
        EXPECT_EQ(FrmMainForm->Preview->State().MarkedDuration, 66) << "markers on f6.rm";
    }
    CommonLib->AddSourceFiles(List(), {Files[3]}); // a removed path is gone from the index too
    EXPECT_EQ(Paths().back(), Files[3].toStdString());
}

// Covers drops on the list and on the whole window, and shows that a dropped folder adds the files
// found beneath it.
TEST_F(SourceList, DroppedFilesAreAddedOnTheListAndOnTheWindow) {
    Start();
    const QString A = File("a.rm"), B = File("b.rm");
    std::filesystem::create_directory(Temp.Path("radio"));
    const QString Film = File("radio/FILM.RV"), Talk = File("radio/talk.ra");
    File("radio/notes.txt");
    // A given twice in one drop yields one row.
    Drop(List().viewport(), {A, A});
    // The test folder holds a.rm and b.rm, which are already listed, and the radio subfolder,
    // which gives FILM.RV and talk.ra while notes.txt is skipped.
    Drop(FrmMainForm, {B, Temp.Folder().c_str()});
    EXPECT_TRUE(QTest::qWaitFor([&] { return List().RowCount() == 4; }));
    EXPECT_THAT(Paths(), ElementsAre(A.toStdString(), B.toStdString(), Film.toStdString(),
                                     Talk.toStdString()));
    EXPECT_TRUE(Dialogs.Messages.empty());
}

// Uses the real prober so the named pipe at x.rm is actually examined; it must be refused as not a
// regular file without the adding blocking on it.
TEST_F(SourceList, APipeAmongDroppedFilesIsUnreadableAndHoldsNothingUp) {
    const TMediaDurationProber RealProber;
    ProberInUse = &RealProber;
    Start();
    const std::string Pipe = Temp.Path("x.rm");
    ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
    // A real media file from the test media folder, readable by the real prober.
    const std::string Clip = std::string(KORVALIN_TEST_MEDIA) + "clip_rv20_ac3.rm";
    // A writer that comes and goes ends any wait on the pipe, and tells of it:
    // opening it so succeeds only while someone waits to read it.
    bool Rescued = false;
    QTimer Rescue;
    Rescue.setSingleShot(true);
    QObject::connect(&Rescue, &QTimer::timeout, [&] {
        // A nonblocking write-open of a FIFO fails when no reader has it open, so success means
        // the code under test sat waiting to read it.
        const int Writer = open(Pipe.c_str(), O_WRONLY | O_NONBLOCK);
        Rescued = Writer >= 0;
        if (Writer >= 0)
            close(Writer);
    });
    // Ten seconds is inside the fifteen the wait allows, so a blocked adder is freed and the test
    // fails on Rescued instead of hanging.
    Rescue.start(10000);
    Drop(List().viewport(), {QString::fromStdString(Pipe), QString::fromStdString(Clip)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return List().RowCount() == 1; }, 15000));
    EXPECT_FALSE(Rescued) << "adding waited on the pipe";
    EXPECT_THAT(Paths(), ElementsAre(Clip));
    EXPECT_THAT(Dialogs.Messages, ElementsAre(Pair("codec error: " + QString::fromStdString(Pipe) +
                                                       " (it is not a regular file)",
                                                   TMessageKind::Error)));
}

// Tests a 250-byte name, a missing file deep in long folders, and one drop of a thousand files.
TEST_F(SourceList, LongNamesDeepPathsAndAThousandFilesInOneDrop) {
    const std::string LongName = std::string(247, 'n') + ".rm"; // 250 bytes, the most a name has
    std::string Deep = Temp.Folder();
    // Each step adds 201 bytes until the folder path passes 4000; the folders exist but a.rm is
    // never written there, so it is reported as no longer existing.
    while (Deep.size() < 4000) {
        Deep += std::string(200, 'd') + "/";
        std::filesystem::create_directory(Deep);
    }
    Prober.Seconds = {{LongName, 60}};
    Start();
    CommonLib->AddSourceFiles(List(), {File(LongName), QString::fromStdString(Deep + "a.rm")});
    EXPECT_THAT(Paths(), ElementsAre(Temp.Path(LongName)));
    EXPECT_THAT(Dialogs.Messages, ElementsAre(Pair("codec error: " + QString::fromStdString(Deep) +
                                                       "a.rm (the file no longer exists)",
                                                   TMessageKind::Error)));

    // The duration for names not in Seconds, so all thousand f*.rm files are playable.
    Prober.Default = 90;
    QStringList Many;
    for (int Index = 0; Index < 1000; ++Index)
        Many << File("f" + std::to_string(Index) + ".rm");
    Drop(List().viewport(), Many);
    // 1001 rows are the long-named file plus the thousand, appended in drop order, so row 1000 is
    // f999.rm.
    EXPECT_TRUE(QTest::qWaitFor([&] { return List().RowCount() == 1001; }));
    EXPECT_EQ(List().Row(1000)[FileNameColumn], Temp.Path("f999.rm"));
}

// Runs removal twice, first by the button and then by Delete on the focused list; each time row 1
// is current, and row 0 takes both focus and selection.
TEST_F(SourceList, RemovingTheFocusedMiddleRowFocusesTheRowAbove) {
    Start();
    AddThreeRows();
    const std::function<void()> Removals[] = {
        [&] { Click(Main().btnRemoveFile); },
        [&] { QTest::keyClick(FrmMainForm->windowHandle(), Qt::Key_Delete); }};
    for (const std::function<void()>& Remove : Removals) {
        List().setCurrentIndex(List().model()->index(1, 0)); // b, then c
        List().setFocus();
        Remove();
        EXPECT_EQ(List().currentIndex().row(), 0);
        EXPECT_TRUE(List().selectionModel()->isRowSelected(0));
    }
    EXPECT_THAT(Paths(), ElementsAre(Temp.Path("a.rm")));
    // Unchecking through the model shows as False in the check column.
    List().model()->setData(List().model()->index(0, CheckStatusColumn), Qt::Unchecked,
                            Qt::CheckStateRole);
    EXPECT_EQ(List().Row(0)[CheckStatusColumn], "False");
    // Ctrl+L empties the list.
    QTest::keyClick(FrmMainForm->windowHandle(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(List().RowCount(), 0);
}

// b.rm lasts 600 s. An end of 00:05:00 changes nothing until Return commits it; then end and cut
// read 00:05:00. A start of 00:06:00, past that end, applies at once and pulls the end up to it,
// so the cut becomes zero.
TEST_F(SourceList, EditedTimesAreCorrectedAsTheyChange) {
    Start();
    CommonLib->AddSourceFiles(List(), {File("b.rm")}); // ten minutes
    auto* Editor = OpenEditor(EndTimeColumn);
    ASSERT_NE(Editor, nullptr);
    Editor->setTime(QTime(0, 5, 0)); // the end's edit goes on until it is finished
    EXPECT_EQ(List().Row(0)[EndTimeColumn], "00:10:00");
    QTest::keyClick(Editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the edit ends once the key is handled
    EXPECT_THAT(List().Row(0), ElementsAre("True", testing::_, testing::_, "00:10:00", "00:00:00",
                                           "00:05:00", "00:05:00"));

    Editor = OpenEditor(StartTimeColumn);
    ASSERT_NE(Editor, nullptr);
    Editor->setTime(QTime(0, 6, 0)); // a start is corrected at once
    EXPECT_THAT(List().Row(0), ElementsAre("True", testing::_, testing::_, "00:10:00", "00:06:00",
                                           "00:06:00", "00:00:00"));
}

// Each fixed column must be at least its text width plus 8 pixels, and the name column gets
// exactly the viewport width left over.
TEST_F(SourceList, EveryValueFitsItsColumnAndTheNameTakesTheRest) {
    Prober.Seconds = {{"Holiday on the coast.rm", 5}};
    Start();
    const std::string Deep = "folder with a long name/another folder/and one more/";
    std::filesystem::create_directories(Temp.Path(Deep));
    CommonLib->AddSourceFiles(List(), {File(Deep + "Holiday on the coast.rm", 405297)});
    ASSERT_EQ(List().RowCount(), 1);
    const TRowCells Row = List().Row(0);
    // 405297 / 1024 is 395.797…, shown truncated to two places as 395.79, not rounded.
    ASSERT_EQ(Row[FileSizeColumn], "395.79 KB");
    int Others = 0;
    for (const size_t Column :
         {FileSizeColumn, DurationColumn, StartTimeColumn, EndTimeColumn, CutDurationColumn}) {
        const QString Text = QString::fromStdString(Row[Column]);
        EXPECT_GE(List().columnWidth(int(Column)), List().fontMetrics().horizontalAdvance(Text) + 8)
            << Row[Column] << " is cut";
        Others += List().columnWidth(int(Column));
    }
    Others += List().columnWidth(CheckStatusColumn);
    EXPECT_EQ(List().columnWidth(FileNameColumn), List().viewport()->width() - Others);
    // The name cell's tooltip carries the full path.
    EXPECT_EQ(
        List().model()->index(0, FileNameColumn).data(Qt::ToolTipRole).toString().toStdString(),
        Temp.Path(Deep + "Holiday on the coast.rm"));
}

// Dragging the name column's divider 60 pixels must hold. Widening the list by 150 pixels must
// then keep the name-to-size width ratio within 5%, and the columns must still fill the viewport
// exactly.
TEST_F(SourceList, ADraggedColumnStaysAndEveryColumnKeepsItsShareWhenResized) {
    Start();
    AddThreeRows();
    QHeaderView& Header = *List().header();
    const int Before = List().columnWidth(FileNameColumn);
    // One pixel inside the section's right edge, where the header starts a resize.
    const QPoint Divider(Header.sectionViewportPosition(FileNameColumn) + Before - 1, 5);
    QTest::mousePress(Header.viewport(), Qt::LeftButton, {}, Divider);
    QTest::mouseMove(Header.viewport(), Divider + QPoint(60, 0));
    QTest::mouseRelease(Header.viewport(), Qt::LeftButton, {}, Divider + QPoint(60, 0));
    QApplication::processEvents();
    EXPECT_NEAR(List().columnWidth(FileNameColumn), Before + 60, 2) << "the drag sprang back";

    const double Ratio =
        double(List().columnWidth(FileNameColumn)) / List().columnWidth(FileSizeColumn);
    List().resize(List().width() + 150, List().height());
    QApplication::processEvents();
    EXPECT_NEAR(double(List().columnWidth(FileNameColumn)) / List().columnWidth(FileSizeColumn),
                Ratio, 0.05 * Ratio);
    int Sum = 0;
    for (int Column = 0; Column < int(SourceColumnCount); ++Column)
        Sum += List().columnWidth(Column);
    EXPECT_EQ(Sum, List().viewport()->width());
}

// The dialog is built directly, with a 300-character second name, to check that its layout shows
// both names and gives the long one a tooltip.
TEST_F(SourceList, CodecErrorDialogNamesTheFilesAndOffersItsHelpPage) {
    Start();
    const QStringList Files = {"/films/a.rm", "/films/" + QString(300, 'n') + ".rm"};
    TFrmCodeErrorForm Dialog(FrmMainForm, System, "/app/Help/unreadable.html", Files);
    EXPECT_EQ(Dialog.windowTitle(), "Error Info");
    EXPECT_EQ(Dialog.width(), 413);
    const QLabel* Message = Dialog.ui->lblMessage;
    // The height the wrapped message needs at its width must not exceed the label's height.
    EXPECT_LE(Message->heightForWidth(Message->width()), Message->height()) << "clipped";
    const QListWidget& List = *Dialog.ui->lstFiles;
    ASSERT_EQ(List.count(), 2);
    EXPECT_EQ(List.item(1)->toolTip(), Files[1]);
    EXPECT_GE(List.viewport()->height(), 2 * List.sizeHintForRow(0)) << "both names in sight";
    EXPECT_LE(List.geometry().bottom(), Dialog.height());
    EXPECT_GT(List.y(), Dialog.ui->btnOK->geometry().bottom()) << "below the message and link";
    Dialog.show();
    // The link opens the help page given to the constructor through the system-services fake,
    // recorded as a document action.
    Click(Dialog.ui->lblLink);
    EXPECT_THAT(System.Actions, testing::Contains("document /app/Help/unreadable.html"));
    Click(Dialog.ui->btnOK);
    EXPECT_FALSE(Dialog.isVisible());
}

// A journal that can no longer be written is told once, with the reason,
// however often the list changes after.
TEST_F(SourceList, AJournalThatCannotBeWrittenIsToldOnce) {
    Start();
    CommonLib->AddSourceFiles(List(), {File("b.rm")});
    // The journal is first written normally, before it is broken.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Temp.Exists("list-journal.txt"); }, 5000));
    std::filesystem::remove(Temp.Path("list-journal.txt"));
    std::filesystem::create_directory(Temp.Path("list-journal.txt")); // as a full disk refuses
    for (const char* Name : {"a.rm", "c.rm", "talk.ra"}) {
        CommonLib->AddSourceFiles(List(), {File(Name)});
        QTest::qWait(1100); // past the journal's next write
    }
    // Three later changes each try to write; only the first failure is shown, with its reason.
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0].first, "The list cannot be saved: It is a folder");
}

// A journal found at start-up: one that cannot be read is set aside with a
// line in the log and nothing asked; a list is offered back, with a gone file
// named in the log and left out, or on No discarded.
TEST_F(SourceList, AJournalFoundAtStartUpIsSetAsideOfferedOrDiscarded) {
    // A header carrying version 7 cannot be read; the journal is renamed to
    // list-journal.unreadable.txt and logged, and no question is asked.
    Temp.Write("list-journal.txt", "Korvalin list journal\t7\n");
    Start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return testing::Value(
                LogMessagesOf(Temp.Path("log.txt")),
                Contains(testing::HasSubstr("list-journal.unreadable.txt, since it was written by "
                                            "another version of Korvalin (7)")));
        },
        5000));
    EXPECT_TRUE(Temp.Exists("list-journal.unreadable.txt"));
    // Tears the application down so the next Start reads the journal afresh.
    ReleaseApplication();

    const std::string Kept = File("b.rm").toStdString(), Gone = Temp.Path("gone.rm");
    std::filesystem::create_directory(Temp.Path("folder.rm"));
    // Three rows: Kept unchecked (flag 0) from 00:01:00 to 00:02:00, Gone, which does not exist,
    // and folder.rm, which is a folder; the rows line counts 3.
    const std::string Journal = "Korvalin list journal\t1\nconverting\tno\n"
                                "row\t0\t00:01:00\t00:02:00\tnone\t\t" +
                                Kept +
                                "\n"
                                "row\t1\t00:00:00\t00:10:00\tnone\t\t" +
                                Gone + "\nrow\t1\t00:00:00\t00:10:00\tnone\t\t" +
                                Temp.Path("folder.rm") + "\nrows\t3\n";
    Temp.Write("list-journal.txt", Journal);
    Dialogs.ConfirmAnswers = {true};
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return List().RowCount() == 1; }, 5000));
    // The duration comes from probing again (b.rm is 600 s); the check state, start and end come
    // from the journal, and the cut is end minus start, 00:01:00.
    EXPECT_THAT(List().Row(0), ElementsAre("False", Kept, "100 B", "00:10:00", "00:01:00",
                                           "00:02:00", "00:01:00"));
    EXPECT_THAT(
        LogMessagesOf(Temp.Path("log.txt")),
        IsSupersetOf({"File of the restored list no longer exists: " + Gone,
                      "Folder named by the restored list left out: " + Temp.Path("folder.rm")}));
    ReleaseApplication();

    // The same journal answered No: the file is deleted and the list stays empty.
    Temp.Write("list-journal.txt", Journal);
    Dialogs.ConfirmAnswers = {false};
    Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Temp.Exists("list-journal.txt"); }, 5000));
    EXPECT_EQ(List().RowCount(), 0);
    EXPECT_THAT(Dialogs.Prompts, testing::Each("Korvalin was closed with 3 files in the list. "
                                               "Restore the list?"));
    // Only the two starts with a readable journal asked, and each prompt counts all 3 files,
    // though only one could be restored.
    EXPECT_EQ(Dialogs.Prompts.size(), 2u);
}

} // namespace
