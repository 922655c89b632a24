/*
 * Checks the options dialog opened from the main window, together with the custom profiles it
 * keeps in Config/UserProfileInfo.ini, where each profile is a section and a key of the same name
 * holding six values joined by '|'. The tests queue answers for the name prompt in Dialogs, drive
 * the dialog's buttons and combos, and then compare the file's exact text, the listed names and
 * the option combos. Add asks for a name and stores the current options, Save rewrites a stored
 * profile, and Delete removes the named entry. The last test rebuilds the main window's summary
 * line from the command the conversion job prepares, so the line and the command cannot drift
 * apart.
 */
#include "CommandLine.h"
#include "WindowFixture.h"

#include <QLineEdit>
#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class OptionDialog : public WindowTest {
protected:
    // Records a fatal failure if the Options button left the dialog hidden.
    void OpenDialog() {
        Start();
        Click(Main().btnOptions);
        ASSERT_TRUE(frmOption->isVisible());
    }
    // The custom-profile combo's items, in order.
    std::vector<std::string> ListedProfiles() const {
        std::vector<std::string> Names;
        for (int I = 0; I < Options().cbbCustomProfile->count(); ++I)
            Names.push_back(Options().cbbCustomProfile->itemText(I).toStdString());
        return Names;
    }
};

TEST_F(OptionDialog, AddProposesCountedNamesEvenAfterACancel) {
    // The first Add is cancelled and the second is named Phone.
    Dialogs.InputAnswers = {std::nullopt, QString("Phone")};
    OpenDialog();
    Click(Options().btnAdd);
    Click(Options().btnAdd);
    // The cancelled Add still used up number 1, so the second prompt proposes UserProfileInfo2.
    EXPECT_THAT(Dialogs.Prompts, ElementsAre("Plese input a name [UserProfileInfo1]",
                                             "Plese input a name [UserProfileInfo2]"));
    // The new file starts with a blank line; 3|2|3|5|1|2 is the options as they stand at start.
    EXPECT_EQ(Temp.Read("Config/UserProfileInfo.ini"), "\r\n[Phone]\r\nPhone=3|2|3|5|1|2\r\n");
    EXPECT_THAT(ListedProfiles(), ElementsAre("Phone"));
    EXPECT_EQ(Text(Options().cbbCustomProfile), "Phone");
    // The new profile is selected and named at the end of the main window's summary line.
    EXPECT_THAT(Main().lblOutputSummary->text().toStdString(),
                testing::EndsWith(" \u00b7 profile \"Phone\""))
        << "the next conversion applies it";
}

TEST_F(OptionDialog, AddingAnExistingNameReplacesItsTuple) {
    Dialogs.InputAnswers = {QString("Same"), QString("Same")};
    OpenDialog();
    Click(Options().btnAdd);
    // Changing the size between the two Adds shows that the second Add replaces the stored tuple:
    // its first value becomes 0, and no second "Same" is listed.
    Pick(Options().cbbVideoSize, 0);
    Click(Options().btnAdd);
    EXPECT_THAT(ListedProfiles(), ElementsAre("Same"));
    EXPECT_EQ(Temp.Read("Config/UserProfileInfo.ini"), "\r\n[Same]\r\nSame=0|2|3|5|1|2\r\n");
}

TEST_F(OptionDialog, SaveAndDeleteSelectTheLastEntryWithoutApplyingIt) {
    Temp.Write("Config/UserProfileInfo.ini",
               "[A]\r\nA=0|0|0|0|0|0\r\n[B]\r\nB=1|1|1|1|1|1\r\n[C]\r\nC=2|2|2|2|2|2\r\n");
    OpenDialog();
    // Picking B applies its tuple 1|1|1|1|1|1.
    Pick(Options().cbbCustomProfile, 1);
    EXPECT_THAT(PresetOptions(),
                ElementsAre("160x112", "14.985", "80", "32", "2 channels, Stereo", "32000"));
    Pick(Options().cbbVideoSize, 4);
    // Save rewrites only B's line, and only its first value, to 4, the size index just picked; A
    // and C keep their text.
    Click(Options().btnSave);
    EXPECT_EQ(Temp.Read("Config/UserProfileInfo.ini"),
              "[A]\r\nA=0|0|0|0|0|0\r\n[B]\r\nB=4|1|1|1|1|1\r\n[C]\r\nC=2|2|2|2|2|2\r\n");
    EXPECT_EQ(Text(Options().cbbCustomProfile), "C");
    EXPECT_EQ(Text(Options().cbbVideoSize), "220x176"); // C is selected, not applied

    // Delete removes the selected C and selects the new last entry, B.
    Click(Options().btnDel);
    EXPECT_THAT(ListedProfiles(), ElementsAre("A", "B"));
    EXPECT_EQ(Text(Options().cbbCustomProfile), "B");
    Options().cbbCustomProfile->lineEdit()->selectAll();
    // A name that no profile has deletes nothing.
    QTest::keyClicks(Options().cbbCustomProfile->lineEdit(), "nobody");
    Click(Options().btnDel);
    EXPECT_THAT(ListedProfiles(), ElementsAre("A", "B"));
    // These two clicks remove B and then A, leaving an empty list and empty text.
    Click(Options().btnDel);
    Click(Options().btnDel);
    EXPECT_THAT(ListedProfiles(), ElementsAre());
    EXPECT_EQ(Text(Options().cbbCustomProfile), "");
}

TEST_F(OptionDialog, CancelRestoresAllEightOptionsAndTheProfileSelection) {
    Temp.Write("Config/UserProfileInfo.ini", "[A]\r\nA=0|0|0|0|0|0\r\n");
    OpenDialog();
    std::vector<std::string> Before = PresetOptions();
    Before.push_back(Text(Options().cbbAspectratio));
    Before.push_back(Text(Options().cbbAudioVolumeGain));
    // All eight combos move to their first entry and profile A is selected, all after the dialog
    // opened.
    for (QComboBox* Combo :
         {Options().cbbVideoSize, Options().cbbVideoBitrate, Options().cbbFramerate,
          Options().cbbAspectratio, Options().cbbAudioBitrate, Options().cbbAudioSample,
          Options().cbbAudioVolumeGain, Options().cbbAudioChannels})
        Pick(Combo, 0);
    Pick(Options().cbbCustomProfile, 0);
    Click(Main().btnOptions); // already open: brings it to the front, takes no new snapshot
    Click(Options().btnCancel);
    EXPECT_FALSE(frmOption->isVisible());
    std::vector<std::string> After = PresetOptions();
    After.push_back(Text(Options().cbbAspectratio));
    After.push_back(Text(Options().cbbAudioVolumeGain));
    EXPECT_EQ(After, Before);
    // The dialog opened with no profile selected, and Cancel brings that back.
    EXPECT_EQ(Options().cbbCustomProfile->currentIndex(), -1);
}

TEST_F(OptionDialog, OkRefillsTheProfileListAndKeepsTheOptions) {
    Dialogs.InputAnswers = {QString("Fresh")};
    OpenDialog();
    // Framerate index 7 reads "30", and OK keeps it.
    Pick(Options().cbbFramerate, 7);
    Click(Options().btnAdd);
    // btnApply closes the dialog and refills the main profile list with the five built-in profiles
    // followed by Fresh; the main selection stays Normal Quality.
    Click(Options().btnApply);
    EXPECT_FALSE(frmOption->isVisible());
    ASSERT_EQ(Main().cbbProfile->count(), 6);
    EXPECT_EQ(Main().cbbProfile->itemText(5), "Fresh");
    EXPECT_EQ(Text(Main().cbbProfile), "Normal Quality");
    EXPECT_EQ(Text(Options().cbbFramerate), "30");
    // Picking Fresh in the main list selects it in the dialog too.
    Pick(Main().cbbProfile, 5);
    EXPECT_EQ(Text(Options().cbbCustomProfile), "Fresh");
}

TEST_F(OptionDialog, StoredTuplesOfTheWrongLengthApplyNothing) {
    // Five holds five values, Seven holds seven, and Gap holds six with one of them empty.
    Temp.Write("Config/UserProfileInfo.ini", "[Five]\r\nFive=0|0|0|0|0\r\n[Seven]\r\nSeven=0|0|0|0|"
                                             "0|0|0\r\n[Gap]\r\nGap=0||0|0|0|0\r\n");
    OpenDialog();
    const std::vector<std::string> Before = PresetOptions();
    Pick(Options().cbbCustomProfile, 0);
    Pick(Options().cbbCustomProfile, 1);
    // Picking Five and then Seven changes no option.
    EXPECT_EQ(PresetOptions(), Before);
    Pick(Options().cbbCustomProfile, 2);
    // Gap's six fields apply, the empty one included, giving these values.
    EXPECT_THAT(PresetOptions(),
                ElementsAre("128x96", "15", "40", "16", "1 channel, Mono", "22050"));
}

TEST_F(OptionDialog, EnterAndEscPressNoButton) {
    OpenDialog();
    QLineEdit* Name = Options().cbbCustomProfile->lineEdit();
    Name->setFocus();
    QTest::keyClicks(Name, "Mine");
    // Return, Enter and Escape are sent to the dialog's window while the name field holds "Mine".
    for (const Qt::Key Key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(frmOption->windowHandle(), Key);
    EXPECT_TRUE(frmOption->isVisible());
    EXPECT_TRUE(Dialogs.Prompts.empty());                    // Add would ask for a name
    EXPECT_FALSE(Temp.Exists("Config/UserProfileInfo.ini")); // Save would store "Mine"
    // Nothing was stored or listed either.
    EXPECT_EQ(Options().cbbCustomProfile->count(), 0);
}

TEST_F(OptionDialog, ShowingSelectsTheProfileTheMainWindowShows) {
    Temp.Write("Config/UserProfileInfo.ini", "[A]\r\nA=0|0|0|0|0|0\r\n[B]\r\nB=1|1|1|1|1|1\r\n");
    Start();
    // Index 6 is B: the five built-in profiles come first, then A and B.
    Pick(Main().cbbProfile, 6);
    Click(Main().btnOptions);
    EXPECT_EQ(Text(Options().cbbCustomProfile), "B");
}

// Add never proposes a name a profile has (in any letter case), neither Add
// nor Save stores a name the settings file cannot hold, and a profile's name
// typed in other letter case replaces that profile.
TEST_F(OptionDialog, AddProposesOnlyFreeNamesAndRefusesNamesTheFileCannotHold) {
    const std::string Stored = "[UserProfileInfo1]\r\nUserProfileInfo1=0|0|0|0|0|0\r\n"
                               "[userprofileinfo2]\r\nuserprofileinfo2=1|1|1|1|1|1\r\n";
    Temp.Write("Config/UserProfileInfo.ini", Stored);
    // The first answer goes to the first Add and the second to the later Add.
    Dialogs.InputAnswers = {QString("a=b"), QString("USERPROFILEINFO1")};
    OpenDialog();
    // Names 1 and 2 are taken, the second in lower case, so the prompt offers UserProfileInfo3;
    // the answer "a=b" is refused with a message.
    Click(Options().btnAdd);
    // With the leading space, Save refuses this name, which gives the second message.
    Options().cbbCustomProfile->setEditText(" Phone");
    Click(Options().btnSave);
    EXPECT_THAT(Dialogs.Prompts, ElementsAre("Plese input a name [UserProfileInfo3]"));
    ASSERT_EQ(Dialogs.Messages.size(), 2u);
    for (const auto& [Text, Kind] : Dialogs.Messages)
        EXPECT_THAT(Text.toStdString(), testing::StartsWith("A profile name cannot hold"));
    // Neither refusal touched the file.
    EXPECT_EQ(Temp.Read("Config/UserProfileInfo.ini"), Stored);
    Click(Options().btnAdd);
    // "USERPROFILEINFO1" replaced the first profile with the current options and kept the stored
    // spelling of its name.
    EXPECT_EQ(Temp.Read("Config/UserProfileInfo.ini"),
              "[UserProfileInfo1]\r\nUserProfileInfo1=3|2|3|5|1|2\r\n"
              "[userprofileinfo2]\r\nuserprofileinfo2=1|1|1|1|1|1\r\n");
}

// The line under the list tells what the next conversion makes, read at the
// moment the conversion would read it: for every type, and with a custom
// profile selected in the dialog, which the conversion applies first.
TEST_F(OptionDialog, TheNextConversionsLineAgreesWithItsCommand) {
    // Phone's tuple can be read; Bad has "x" as its second value.
    Temp.Write("Config/UserProfileInfo.ini",
               "[Phone]\r\nPhone=0|7|9|10|0|3\r\n[Bad]\r\nBad=0|x|9|10|0|3\r\n");
    Prober.Default = 60;
    OpenDialog();
    const std::string Source = Temp.Write("a.rm", "x");
    CommonLib->AddSourceFiles(*Main().dxTreeSourceFileInfo, {QString::fromStdString(Source)});
    Main().edtOutputFolder->setText(QString::fromStdString(Temp.Path("out")));
    // Maps each -ar value to the kHz text shown in the line, so 44100 reads "44.1".
    const std::map<std::string, std::string> KiloHertz = {
        {"22050", "22.05"}, {"32000", "32"}, {"44100", "44.1"}, {"48000", "48"}};
    const auto Expected = [&](const std::string& Type, const std::string& Profile) {
        // The job's prepared command for the listed source, cut from 00:00:00 to 00:01:00; its
        // words are what the line must describe.
        const TConvertInputs Request = CustomProc->RequestOf({Source, "00:00:00", "00:01:00"});
        const std::vector<std::string> Words =
            SplitCommandLine(CustomProc->Job.Prepare(Request).Command.CommandLine);
        // The word after Flag, or "none" when the flag is missing or is the last word.
        const auto After = [&](const std::string& Flag) {
            const auto At = std::find(Words.begin(), Words.end(), Flag);
            return At + 1 < Words.end() ? At[1] : std::string("none");
        };
        const std::string Size = After("-s"), Rate = After("-r");
        // "Source" for -s or -r becomes the source's size or frame rate; MP3 gets no video part,
        // and its audio part follows " · " instead of a space. For example, "-ac 1 -ar 22050"
        // reads "mono 22.05 kHz".
        std::string Line = Type;
        if (Type != "MP3")
            Line += " \u00b7 " + (Size == "Source" ? "the source's size" : Size) + " \u00b7 " +
                    (Rate == "Source" ? "the source's frame rate" : Rate + " fps") + " \u00b7 " +
                    After("-b") + " kbit/s \u00b7 AAC";
        Line += (Type != "MP3" ? " " : " \u00b7 ") + After("-ab") + " kbit/s " +
                (After("-ac") == "1" ? "mono " : "stereo ") + KiloHertz.at(After("-ar")) +
                " kHz \u00b7 volume " + After("-vol") + " %";
        return Profile.empty() ? Line : Line + " \u00b7 profile \"" + Profile + "\"";
    };
    const char* const Types[] = {"3GP", "MPEG-4", "PSP", "iPod", "MP3", "H.264"};
    Pick(Options().cbbAudioVolumeGain, 4); // the volume is no preset's: it stays
    // The types follow the order of cbbOutputFiletype, so index 4 is MP3.
    for (int Type = 0; Type < 6; ++Type) {
        Pick(Main().cbbOutputFiletype, Type);
        // Read before the command is built, which applies the options again.
        const std::string Shown = Main().lblOutputSummary->text().toStdString();
        EXPECT_EQ(Shown, Expected(Types[Type], ""));
    }
    // Picking Phone applies it; the type is still H.264 from the loop's last step, and the line
    // must name the profile.
    Pick(Options().cbbCustomProfile, 0);
    const std::string Line = Main().lblOutputSummary->text().toStdString();
    EXPECT_EQ(Line, Expected("H.264", "Phone"));
    EXPECT_THAT(Line, testing::HasSubstr("128x96 \u00b7 30 fps \u00b7 2500 kbit/s"));
    Pick(Options().cbbCustomProfile, 1); // a conversion would stop at it
    // The line ends by saying that Bad cannot be read.
    EXPECT_THAT(Main().lblOutputSummary->text().toStdString(),
                testing::EndsWith("profile \"Bad\" cannot be read"));
}

} // namespace
