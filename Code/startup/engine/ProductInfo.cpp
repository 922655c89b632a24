/*
 * Gathers what the about box and the splash take from Res.dll in the program folder. Each call
 * loads the library for itself and unloads it when it returns, so texts and picture bytes are
 * copied out before then. A missing library, export or entry gives an empty text or picture rather
 * than an error.
 */
#include "ProductInfo.h"

#include "CompanionLibrary.h"
#include "FileVersion.h"

#include <cstddef>
#include <filesystem>

namespace {

// Res.dll's two exports.
using TLoadString = int(unsigned Index, char* Buffer, int Size);
using TFindResource = const unsigned char*(const char* Name, const char* Type, size_t* Size);

// Entries are read into a buffer of this many characters, the last for the NUL.
constexpr int StringBufferSize = 254;

std::string ResString(TLoadString* LoadString, unsigned Index) {
    char Buffer[StringBufferSize] = {};
    // A result at or below zero counts as no text.
    if (!LoadString || LoadString(Index, Buffer, StringBufferSize) <= 0)
        return {};
    // Ends the text even when the library filled the whole buffer.
    Buffer[StringBufferSize - 1] = '\0';
    return Buffer;
}

} // namespace

std::vector<std::string> MissingCompanions(const TAppFolders& Folders) {
    std::vector<std::string> Missing;
    for (const std::string& Name : CompanionLibraries) {
        std::error_code Error;
        // A failed check counts as missing, since exists gives false when it sets Error.
        if (!std::filesystem::exists(Folders.ProgramFile(Name), Error))
            Missing.push_back(Name);
    }
    return Missing;
}

TProductInfo LoadProductInfo(const TAppFolders& Folders, const std::string& Executable) {
    const TCompanionLibrary Res(Folders.ProgramFile("Res.dll"));
    auto* LoadString = Res.Function<TLoadString>("ResLoadString");
    TProductInfo Info;
    Info.CompanyName = ResString(LoadString, 0);
    Info.ProductName = ResString(LoadString, 1);
    Info.InfoText2 = ResString(LoadString, 2);
    // Entry 3 is not read; the version comes from the executable's own version block.
    Info.Version = GetFileVersionText(Executable);
    Info.HomePage = ResString(LoadString, 4);
    Info.EMail = ResString(LoadString, 5);
    Info.InfoText7 = ResString(LoadString, 7);
    Info.ProgramFolder = Folders.ProgramFolder;
    return Info;
}

std::vector<unsigned char> LoadSplashPicture(const TAppFolders& Folders) {
    const TCompanionLibrary Res(Folders.ProgramFile("Res.dll"));
    auto* FindResource = Res.Function<TFindResource>("ResFindResource");
    size_t Size = 0;
    const unsigned char* Bytes = FindResource ? FindResource("ImgFlash", "jpeg", &Size) : nullptr;
    // Copied because the bytes belong to the library, which unloads when Res goes.
    return Bytes ? std::vector<unsigned char>(Bytes, Bytes + Size) : std::vector<unsigned char>();
}
