/*
 * Checks TFileFunc's path splitting, the RealMedia name test, folder listing with an extension
 * filter, and UniqueFileName, which finds a free name in a folder by adding _N to the wanted base.
 * The folder cases share a fixture whose temporary folder each test fills before calling. The
 * unique-name cases show that an entry counts as taken whatever its extension or letter case, and
 * whether it is a file or a folder.
 */
#include "FileFunc.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace fs = std::filesystem;

namespace {

TEST(FileNames, BaseNameFolderAndExtension) {
    const TFileFunc FileFunc;
    // Only the last dot splits off the extension, so "movie.part1" stays whole, and the folder
    // keeps its trailing slash.
    EXPECT_EQ(FileFunc.FileBaseName("/v/movie.part1.rmvb"), "movie.part1");
    EXPECT_EQ(FileFunc.FileFolder("/v/movie.part1.rmvb"), "/v/");
    EXPECT_EQ(FileFunc.FileExtension("/v/movie.part1.rmvb"), ".rmvb");
    // A dot in the folder part is not taken as an extension.
    EXPECT_EQ(FileFunc.FileBaseName("/v.d/movie"), "movie");
    EXPECT_EQ(FileFunc.FileExtension("/v.d/movie"), "");
    // Accepted are .rm, .rmvb, .ra and .rv in any letter case. Longer extensions, a second
    // extension after .rm, and a name without a dot are rejected.
    for (const char* Name : {"/a/b.rm", "/a/B.RMVB", "/radio/talk.ra", "/a/film.Rv"})
        EXPECT_TRUE(IsRealMediaName(Name)) << Name;
    for (const char* Name : {"/a/b.rmhd", "/a/b.ram", "/a/b.rm.avi", "/a/ra"})
        EXPECT_FALSE(IsRealMediaName(Name)) << Name;
    // A trailing dot is dropped from the base, a bare name has an empty folder, and the root stays
    // "/".
    EXPECT_EQ(FileFunc.FileBaseName("abc."), "abc");
    EXPECT_EQ(FileFunc.FileFolder("movie.rm"), "");
    EXPECT_EQ(FileFunc.FileFolder("/"), "/");
}

class FolderTest : public testing::Test {
protected:
    std::string Unique(const std::string& Name) { return FileFunc.UniqueFileName(Temp.Path(Name)); }
    TTempFolder Temp;
    TFileFunc FileFunc;
};

TEST_F(FolderTest, ListFilesFiltersExactExtensionAndSkipsPlainFolders) {
    Temp.Write("clip.3gp", "");
    Temp.Write("clip.3GP", "");
    Temp.Write("notes", "");
    Temp.Write(".hidden.3gp", "");
    fs::create_directory(Temp.Path("plain.3gp"));
    fs::create_directory(Temp.Path(".hiddendir"));
    fs::create_directory(Temp.Path("locked"));
    fs::permissions(Temp.Path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    // The extension must match exactly, letter case included. Hidden files are listed, and a
    // folder named plain.3gp is not.
    EXPECT_THAT(FileFunc.ListFiles(Temp.Folder(), ".3gp"),
                UnorderedElementsAre(Temp.Path("clip.3gp"), Temp.Path(".hidden.3gp")));
    // An empty extension lists every file and the folders .hiddendir and locked, while plain.3gp
    // stays out.
    EXPECT_THAT(FileFunc.ListFiles(Temp.Folder(), ""),
                UnorderedElementsAre(Temp.Path("clip.3gp"), Temp.Path("clip.3GP"),
                                     Temp.Path("notes"), Temp.Path(".hidden.3gp"),
                                     Temp.Path(".hiddendir"), Temp.Path("locked")));
    EXPECT_THAT(FileFunc.ListFiles(Temp.Path("missing/"), ""), IsEmpty());
}

TEST_F(FolderTest, UniqueFileNameIgnoresExtensionsWhenComparing) {
    Temp.Write("movie.mp4", "");
    // movie.mp4 alone blocks movie.3gp, since names are compared without their extensions.
    EXPECT_EQ(Unique("movie.3gp"), Temp.Path("movie_1.3gp"));
}

TEST_F(FolderTest, UniqueFileNameCountsOnPastTakenNumbers) {
    Temp.Write("movie.3gp", "");
    Temp.Write("movie_1.3gp", "");
    // movie and movie_1 are both taken, so counting goes on to _2.
    EXPECT_EQ(Unique("movie.3gp"), Temp.Path("movie_2.3gp"));
}

TEST_F(FolderTest, UniqueFileNameKeepsAFreeNameEvenWhenNumberedOnesExist) {
    Temp.Write("movie_1.3gp", "");
    // A free wanted name comes back unchanged even when numbered ones exist.
    EXPECT_EQ(Unique("movie.3gp"), Temp.Path("movie.3gp"));
}

TEST_F(FolderTest, UniqueFileNameNumbersOnFromTheWantedName) {
    Temp.Write("clip_3.3gp", "");
    Temp.Write("clip_3_1.mp3", "");
    // The number is added to the wanted base clip_3. clip_3_1 is taken by an .mp3, so the result
    // is clip_3_2.
    EXPECT_EQ(Unique("clip_3.3gp"), Temp.Path("clip_3_2.3gp"));
}

TEST_F(FolderTest, UniqueFileNameTreatsCaseVariantsAsTaken) {
    Temp.Write("MOVIE.3GP", "");
    Temp.Write("Movie_1.mp4", "");
    // MOVIE.3GP blocks movie, and Movie_1.mp4 blocks movie_1.
    EXPECT_EQ(Unique("movie.3gp"), Temp.Path("movie_2.3gp"));
}

TEST_F(FolderTest, UniqueFileNameAvoidsAFolderOfTheWantedName) {
    fs::create_directory(Temp.Path("movie.3gp"));
    fs::create_directory(Temp.Path("other"));
    // A folder named only "other" does not block other.3gp.
    EXPECT_EQ(Unique("movie.3gp"), Temp.Path("movie_1.3gp"));
    EXPECT_EQ(Unique("other.3gp"), Temp.Path("other.3gp"));
}

TEST_F(FolderTest, UniqueFileNameInMissingFolderIsTheWantedPath) {
    EXPECT_EQ(Unique("none/movie.3gp"), Temp.Path("none/movie.3gp"));
}

} // namespace
