/*
 * Checks what start-up does: the caption from the product texts, the messages and early end when
 * companion libraries are missing, and a data folder that cannot be written. It also covers the
 * service buttons routed to the system-services fake, the about box and the splash. Tests that
 * need another starting state set fixture fields such as Folders, DataFolderProblem or SplashInUse
 * before Start. The companion test calls ReleaseApplication after each case so that the next one
 * starts anew.
 */
#include "FlashForm.h"
#include "ShellServices.h"
#include "Splash.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

using StartUp = WindowTest;

TEST_F(StartUp, ReadsTheProductTextsIntoTheCaption) {
    Start();
    EXPECT_TRUE(Dialogs.Messages.empty());
    EXPECT_EQ(ProductInfo.ProductName, "Korvalin");
    EXPECT_EQ(ProductInfo.ProgramFolder, Temp.Folder());
    // The test program carries no version block: the name and one blank.
    EXPECT_EQ(FrmMainForm->windowTitle().toStdString(), "Korvalin ");
    EXPECT_EQ(Main().lblTitle->text(), FrmMainForm->windowTitle());
    // A filled output-type box marks normal operation; the failure cases expect it empty.
    EXPECT_GT(Main().cbbOutputFiletype->count(), 0) << "normal operation";
}

TEST_F(StartUp, EveryMissingCompanionIsNamedAndTheProgramEnds) {
    // With both missing, Form.dll is named before Res.dll, though Res.dll is removed first.
    const std::pair<std::vector<std::string>, std::vector<QString>> Cases[] = {
        {{"Form.dll"}, {"'Form.dll' is not found. Please reinstall this program."}},
        {{"Res.dll", "Form.dll"},
         {"'Form.dll' is not found. Please reinstall this program.",
          "'Res.dll' is not found. Please reinstall this program."}},
    };
    for (const auto& [Missing, Messages] : Cases) {
        // Every companion is copied back from the distribution folder first, since the previous
        // case deleted some.
        for (const std::string& Library : CompanionLibraries)
            std::filesystem::copy_file(KORVALIN_DIST + Library, Temp.Path(Library),
                                       std::filesystem::copy_options::overwrite_existing);
        for (const std::string& Library : Missing)
            std::filesystem::remove(Temp.Path(Library));
        Dialogs.Messages.clear();
        Start();
        std::vector<QString> Shown;
        for (const auto& [Text, Kind] : Dialogs.Messages) {
            Shown.push_back(Text);
            EXPECT_EQ(Kind, TMessageKind::Information);
        }
        EXPECT_EQ(Shown, Messages);
        // The program ends: EndAfterStartUp is set, the output-type box stays empty and the main
        // form hides.
        EXPECT_TRUE(EndAfterStartUp);
        EXPECT_EQ(Main().cbbOutputFiletype->count(), 0) << "no normal operation";
        EXPECT_TRUE(QTest::qWaitFor([] { return FrmMainForm->isHidden(); }, 1000));
        ReleaseApplication();
    }
}

TEST_F(StartUp, UnwritableDataFolderIsToldAndConvertingSaysWhyItCannot) {
    // A plain file named data stands where the data folder must go; PrepareDataFolder's problem is
    // handed to start-up, which warns once, naming the folder.
    Temp.Write("data", ""); // a file where the folder should be
    Folders = TAppFolders(Temp.Folder(), Temp.Path("data/"));
    DataFolderProblem = PrepareDataFolder(Folders).Problem;
    Start();
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0].second, TMessageKind::Warning);
    EXPECT_THAT(Dialogs.Messages[0].first.toStdString(), HasSubstr(Temp.Path("data/")));
    EXPECT_GT(Main().cbbOutputFiletype->count(), 0) << "normal operation";

    Prober.Default = 5;
    const std::string Clip = Temp.Write("clip.rm", "x");
    CommonLib->AddSourceFiles(*Main().dxTreeSourceFileInfo, {QString::fromStdString(Clip)});
    // Ctrl+S starts converting, which fails on the first file it must create in the data folder,
    // VideoFile.avs, and names the clip.
    QTest::keyClick(FrmMainForm->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return !CustomProc->Batch().Running(); }, 5000));
    ASSERT_EQ(Dialogs.Messages.size(), 2u);
    EXPECT_THAT(Dialogs.Messages[1].first.toStdString(),
                HasSubstr(Clip + " (Cannot create file \"" + Temp.Path("data/VideoFile.avs")));
    EXPECT_TRUE(Main().btnConvert->isEnabled());
    // The convert button is enabled again, and the blocking file is left empty.
    EXPECT_EQ(Temp.Read("data"), "") << "nothing written in its place";
}

// The help button opens Help.chm; with no viewer, Shift+F1 opens the HTML help instead; the other
// buttons record web and start actions in the order clicked.
TEST_F(StartUp, ServiceButtonsAndF1OpenHelpHomePageMailAndTheUpdater) {
    Start();
    Click(Main().btnHelp);
    System.HasViewer = false;
    QTest::keyClick(FrmMainForm->windowHandle(), Qt::Key_F1, Qt::ShiftModifier);
    Click(Main().btnHomePage);
    Click(Main().btnEMail);
    Main().btnUpdate->click(); // hidden: no key or visible control reaches it
    const std::string Folder = Temp.Folder();
    EXPECT_EQ(
        System.Actions,
        (std::vector<std::string>{
            "document " + Folder + "Help.chm", "document " + Folder + "Help/index.html",
            "web https://korvalin.example.org/", "web mailto:support@korvalin.example.org",
            "start " + Folder + "AutoUpDate.exe --settings " + Folder + "UpDateSettings.ini"}));
    EXPECT_FALSE(Main().btnUpdate->isVisible());

    // A folder in place of the updater's settings file makes writing it fail; the message names
    // the file and no sixth action is recorded.
    std::filesystem::create_directory(Temp.Path("UpDateSettings.ini"));
    Main().btnUpdate->click();
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0].first.toStdString(),
              "Unable to write to " + Temp.Path("UpDateSettings.ini"));
    EXPECT_EQ(System.Actions.size(), 5u) << "the updater is not started";
}

// Click blocks while the modal box runs, so a timer armed beforehand reads the box's title and
// version and then closes it.
TEST_F(StartUp, AboutShowsFormDllsBoxUntilItIsClosed) {
    Start();
    QString Title, Version;
    QTimer::singleShot(100, [&] {
        if (QWidget* Box = QApplication::activeModalWidget()) {
            Title = Box->windowTitle();
            Version = Box->findChild<QLabel*>("lblVersion")->text();
            Box->close();
        }
    });
    Click(Main().btnAbout); // returns once the box is closed
    EXPECT_EQ(Title, "About Korvalin");
    // The version label ends after the word, with no number.
    EXPECT_EQ(Version, "Version ");

    // A Form.dll without the export: nothing happens.
    std::filesystem::copy_file(Temp.Path("Res.dll"), Temp.Path("Form.dll"),
                               std::filesystem::copy_options::overwrite_existing);
    // Returns at once, since Res.dll copied over Form.dll lacks the export and no box opens.
    Click(Main().btnAbout);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A watcher polls every 50 ms for a visible flash form, presses Esc and closes it, and records its
// size and whether CustomProc exists yet.
TEST_F(StartUp, TheSplashShowsTwoSecondsAndRunsTheWorkWhileOnScreen) {
    // Esc at once, and again later, does not cut the start-up short.
    TFlashSplash Splash;
    SplashInUse = &Splash;
    QSize Shown;
    bool WorkDoneWhileShown = false;
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        for (QWidget* Window : QApplication::topLevelWidgets())
            if (auto* Flash = qobject_cast<TFrmFlashForm*>(Window); Flash && Flash->isVisible()) {
                QTest::keyClick(Flash, Qt::Key_Escape);
                Flash->close();
                Shown = Flash->size();
                // A set CustomProc shows the start-up work ran while the splash was on screen.
                WorkDoneWhileShown |= CustomProc != nullptr;
            }
    });
    Watch.start(50);
    QElapsedTimer Clock;
    Clock.start();
    Start();
    // Closing the splash early does not shorten the two seconds.
    EXPECT_GE(Clock.elapsed(), 2000);
    EXPECT_EQ(Shown, QSize(420, 260));
    EXPECT_TRUE(WorkDoneWhileShown);
    EXPECT_EQ(FrmMainForm->windowTitle().toStdString(), "Korvalin ");
    EXPECT_GT(Main().cbbOutputFiletype->count(), 0) << "normal operation";
}

} // namespace
