/*
 * Tests for the static option tables that encoding profiles are built from: each list's size and
 * default entry, the output-type rows, and the preset tuples of every type. OptionsOf turns a
 * preset's pipe-separated indexes into the option texts they select. Those texts are then compared
 * with expected rows, so a change to a list's order shows up as a changed preset.
 */
#include "StrFunc.h"
#include "Unit_ConfigInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace ConfigInfo;
using testing::ElementsAre;

namespace {

// The option texts a preset selects: size, frame rate, video and audio
// bitrate, channel count and sample rate.
std::vector<std::string> OptionsOf(std::string_view Tuple) {
    // A tuple holds one decimal index per field, and the fields follow the order of Lists below;
    // std::stoul throws on a field that is not a number.
    const std::vector<std::string> Fields = SplitString(Tuple, '|');
    const TTextList Lists[] = {cstVideoSizes,    cstFrameRates,    cstVideoBitrates,
                               cstAudioBitrates, cstAudioChannels, cstAudioSamples};
    std::vector<std::string> Texts;
    for (size_t I = 0; I < Fields.size(); ++I) {
        const TTextList Entries = EntriesOf(Lists[I]);
        const size_t Index = std::stoul(Fields[I]);
        // An index past the list's end fails the test and adds no text, so the caller's six-entry
        // check also fails.
        EXPECT_LT(Index, Entries.size()) << Tuple;
        // For the channel list, only the entry's first character is kept, so "2 channels, Stereo"
        // compares as "2".
        const bool IsChannelCount = I == 4; // "2 channels, Stereo" stands for 2
        if (Index < Entries.size())
            Texts.emplace_back(IsChannelCount ? Entries[Index].substr(0, 1) : Entries[Index]);
    }
    return Texts;
}

// Each list must have exactly Count entries, and its DefaultIndexOf must point at the Default
// text.
TEST(OptionLists, EntriesAndDefaults) {
    struct {
        TTextList List;
        size_t Count;
        std::string_view Default;
    } const Cases[] = {
        {cstOutputFileTypes, 6, "3GPP Video Files (*.3gp)"},
        {cstQualities, 5, "Normal Quality"},
        {cstVideoSizes, 24, "160x112"},
        {cstFrameRates, 9, "14.985"},
        {cstVideoBitrates, 10, "128"},
        {cstAspectRatios, 3, "4:3"},
        {cstAudioBitrates, 11, "48"},
        {cstAudioSamples, 4, "44100"},
        {cstAudioVolumeGains, 21, "200"},
        {cstAudioChannels, 2, "2 channels, Stereo"},
    };
    for (const auto& Case : Cases) {
        const TTextList Entries = EntriesOf(Case.List);
        ASSERT_EQ(Entries.size(), Case.Count) << Case.Default;
        EXPECT_EQ(Entries[static_cast<size_t>(DefaultIndexOf(Case.List))], Case.Default);
    }
    // The volume gains rise in steps of 25 from 0 at index 0 to 500 at index 20.
    for (size_t I = 0; I < 21; ++I)
        EXPECT_EQ(cstAudioVolumeGains[I], std::to_string(25 * I));
    EXPECT_EQ(cstFrameRates[3], "23.967");
}

// Every row tells its type apart on each face and gives the encoder a whole
// command: a codec form the builder knows, an extension, and presets that
// select an entry of every list.
TEST(OutputTypes, EveryRowIsWholeAndTellsItsTypeApart) {
    // std::set::insert returns false in .second for a repeat, so any label, command word or title
    // shared by two rows fails here.
    std::set<std::string_view> Labels, Words, Titles;
    for (const TOutputType& Type : cstOutputTypes) {
        SCOPED_TRACE(Type.Label);
        EXPECT_TRUE(Labels.insert(Type.Label).second);
        EXPECT_TRUE(Words.insert(Type.CommandWord).second);
        EXPECT_TRUE(Titles.insert(Type.Title).second);
        EXPECT_TRUE(Type.CodecArgs.starts_with("-vcodec ") ||
                    Type.CodecArgs.starts_with("-acodec "));
        EXPECT_TRUE(Type.Extension.starts_with("."));
        // Every preset of every row must resolve to six valid option texts.
        for (const std::string_view Preset : Type.Presets)
            EXPECT_EQ(OptionsOf(Preset).size(), 6u) << Preset;
    }
    EXPECT_EQ(EntriesOf(cstOutputFileTypes)[5], "H.264 Video Files (*.mp4)");
}

TEST(Presets, SelectTheDocumentedOptions) {
    EXPECT_THAT(OptionsOf(PresetsOfOutputType(0)[2]),
                ElementsAre("176x144", "15", "256", "128", "2", "44100"));
    EXPECT_THAT(OptionsOf(PresetsOfOutputType(0)[0]),
                ElementsAre("176x144", "11", "40", "48", "1", "22050"));
    EXPECT_THAT(OptionsOf(PresetsOfOutputType(4)[4]),
                ElementsAre("720x576", "30", "1500", "224", "2", "48000"));
    EXPECT_THAT(OptionsOf(PresetsOfOutputType(4)[2]),
                ElementsAre("480x480", "25", "768", "128", "2", "44100"));
    EXPECT_THAT(OptionsOf(PresetsOfOutputType(2)[1]),
                ElementsAre("160x112", "11", "80", "80", "2", "32000"));
    // The H.264 type's five qualities; from the third one on, size and frame rate stay at "Source"
    // and only the bitrates and audio settings rise.
    const std::vector<std::vector<std::string>> H264 = {
        {"320x240", "15", "256", "64", "1", "22050"},
        {"320x240", "25", "512", "80", "2", "44100"},
        {"Source", "Source", "1000", "128", "2", "44100"},
        {"Source", "Source", "1500", "160", "2", "48000"},
        {"Source", "Source", "2500", "192", "2", "48000"}};
    for (size_t Quality = 0; Quality < 5; ++Quality)
        EXPECT_EQ(OptionsOf(PresetsOfOutputType(5)[Quality]), H264[Quality]) << Quality;
}

// Types 1 and 3 must give identical options. Type 2 must match type 1 in the first four fields,
// which are size, frame rate and the two bitrates.
TEST(Presets, TypesOneAndThreeAgreeAndPspDiffersOnlyInAudio) {
    for (size_t Quality = 0; Quality < 5; ++Quality) {
        const auto Mp4 = OptionsOf(PresetsOfOutputType(1)[Quality]);
        const auto Psp = OptionsOf(PresetsOfOutputType(2)[Quality]);
        EXPECT_EQ(Mp4, OptionsOf(PresetsOfOutputType(3)[Quality]));
        EXPECT_EQ(std::vector(Mp4.begin(), Mp4.begin() + 4),
                  std::vector(Psp.begin(), Psp.begin() + 4));
        // Type 1 always uses 22050 Hz, and from quality 1 on type 2's sample rate must be higher
        // than that.
        EXPECT_EQ(Mp4[5], "22050");
        if (Quality >= 1) {
            EXPECT_GT(std::stoi(Psp[5]), std::stoi(Mp4[5]));
        }
    }
}

// Each type from 0 up to OutputTypeCount has five presets, and indexes outside the table, such as
// −1 and 6, give an empty list instead of failing.
TEST(Presets, OnlyTheSixTypesHaveThem) {
    for (int Type = 0; Type < OutputTypeCount; ++Type)
        EXPECT_EQ(PresetsOfOutputType(Type).size(), 5u);
    EXPECT_TRUE(PresetsOfOutputType(-1).empty());
    EXPECT_TRUE(PresetsOfOutputType(6).empty());
}

} // namespace
