#pragma once

#include "ChildProcess.h"
#include "DurationProbe.h"
#include "OwnChildren.h"
#include "WindowFixture.h"

#include <unistd.h>

// The windows with the real evc.exe beside the program and the real duration
// probe; the system's actions are recorded, and only the test's own children
// are ever ended.
class Batch : public WindowTest {
protected:
    Batch() {
        SystemInUse = &Children;
        ProberInUse = &RealProber;
        std::filesystem::create_symlink(EVC_PROGRAM, Temp.Path("evc.exe"));
    }
    void StartWithFiles(const QStringList& Files) {
        Start();
        Main().edtOutputFolder->setText(QString::fromStdString(Temp.Path("out")));
        CommonLib->AddSourceFiles(*Main().dxTreeSourceFileInfo, Files);
    }
    bool WaitForTheEnd() {
        return QTest::qWaitFor([] { return !CustomProc->Batch().Running(); }, 60000);
    }
    static bool EncoderLeft() {
        for (const pid_t Child : ChildrenOf(getpid()))
            if (IsProcessAlive(Child))
                return true;
        return false;
    }
    TOwnChildren Children;
    const TMediaDurationProber RealProber;
};
