/*
 * Writes log lines to the log file of the program's folders, one for each message, each stamped
 * with local date and time.
 */
#include "AppFunc.h"

#include "Clock.h"
#include "Errors.h"
#include "FileFunc.h"
#include "FileSystem.h"

// Defaults to the folder of the running executable.
TAppFunc::TAppFunc() : TAppFunc(TFileFunc().FileFolder(RunningExecutablePath())) {}

TAppFunc::TAppFunc(TAppFolders Folders) : Where(std::move(Folders)) {}

TAppFunc::TAppFunc(std::string Folder) : Where(std::move(Folder)) {}

void TAppFunc::WriteLog(const std::string& Message) const {
    // The date and the time each read the clock anew.
    const std::string Date = LocalTimeText("%x");
    const std::string Line =
        "Quorvane " + Date + " " + LocalTimeText("%X") + "|" + Message + "\r\n";
    if (const std::string Problem = AppendOwnFile(Where.LogFile(), Line); !Problem.empty())
        throw EInOutError(Problem);
}

// Any std::exception from writing is dropped, so logging never stops the caller.
void TAppFunc::TryWriteLog(const std::string& Message) const noexcept {
    try {
        WriteLog(Message);
    } catch (const std::exception&) {
    }
}
