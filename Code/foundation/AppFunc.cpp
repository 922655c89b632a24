#include "AppFunc.h"

#include "Clock.h"
#include "Errors.h"
#include "FileFunc.h"
#include "FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <memory>

TAppFunc::TAppFunc() : TAppFunc(TFileFunc().FileFolder(RunningExecutablePath())) {}

TAppFunc::TAppFunc(TAppFolders Folders) : Where(std::move(Folders)) {}

TAppFunc::TAppFunc(std::string Folder) : Where(std::move(Folder)) {}

void TAppFunc::WriteLog(const std::string& Message) const {
    const std::string Date = LocalTimeText("%x");
    const std::string Line =
        "Quorvane " + Date + " " + LocalTimeText("%X") + "|" + Message + "\r\n";
    std::unique_ptr<FILE, decltype(&fclose)> File(fopen(Where.LogFile().c_str(), "ab"), &fclose);
    if (!File)
        throw EInOutError(SystemErrorText(errno));
    const bool Written = fwrite(Line.data(), 1, Line.size(), File.get()) == Line.size();
    if (!Written || fclose(File.release()) != 0)
        throw EInOutError(SystemErrorText(errno));
}

void TAppFunc::TryWriteLog(const std::string& Message) const noexcept {
    try {
        WriteLog(Message);
    } catch (const std::exception&) {
    }
}
