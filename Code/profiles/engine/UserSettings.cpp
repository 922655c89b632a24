/*
 * Keeps TUserSettings and the open dialog's start folder in the USRInfo section of
 * UserSettings.ini in the config folder. Every call opens the file afresh through TIniFile32, so
 * the methods need no order of calls and share no state but the file. Boxes are stored as "1" or
 * "0".
 */
#include "UserSettings.h"

#include "IniFiles32.h"

namespace {
const char* const Section = "USRInfo";
}

TUserSettingsStore::TUserSettingsStore(std::string ConfigFolder)
    : ConfigFolder(std::move(ConfigFolder)) {}

TUserSettings TUserSettingsStore::Load(const TUserSettings& Defaults) const {
    const TIniFile32 Ini(FileName());
    return {Ini.ReadString(Section, "SHWDDir", "0") == "1",
            Ini.ReadString(Section, "SHUTDOWN", "0") == "1",
            Ini.ReadString(Section, "OutDir", Defaults.OutputFolder),
            Ini.ReadString(Section, "TagCodePage", Defaults.TagEncoding)};
}

void TUserSettingsStore::Save(const TUserSettings& Settings) const {
    TIniFile32 Ini(FileName());
    Ini.WriteString(Section, "SHWDDir", Settings.ShowOutputDirectory ? "1" : "0");
    Ini.WriteString(Section, "SHUTDOWN", Settings.Shutdown ? "1" : "0");
    Ini.WriteString(Section, "OutDir", Settings.OutputFolder);
    // "Automatic" leaves the file as earlier versions wrote it.
    if (!Settings.TagEncoding.empty() || !Ini.ReadString(Section, "TagCodePage", "").empty())
        Ini.WriteString(Section, "TagCodePage", Settings.TagEncoding);
}

std::string TUserSettingsStore::ReadInitDir(const std::string& Default) const {
    return TIniFile32(FileName()).ReadString(Section, "InitDir", Default);
}

void TUserSettingsStore::SaveInitDir(const std::string& Folder) const {
    // Nothing is written for an empty folder, so the folder stored before stays.
    if (!Folder.empty())
        TIniFile32(FileName()).WriteString(Section, "InitDir", Folder);
}
