/*
 * Ends a run's encoder and polls, pausing 500 ms between looks, until its group has no encoder
 * running.
 */
#include "ProcessControl.h"

#include "AdvanceSystem.h"
#include "AppFunc.h"
#include "SysFunc.h"

TProcessControl::TProcessControl(ISystemActions& System, const TAppFunc& Log, TWait Wait)
    : System(System), Log(Log), Wait(std::move(Wait)) {}

bool TProcessControl::StopEncoder(TRunControl& Run) const {
    Run.RequestEnd();
    for (int Attempt = 0; TSysFunc(System).EncoderRunning(Run.Group()); ++Attempt) {
        // Attempt reaches StopAttempts only after that many waits: 20 × 500 ms, about ten seconds.
        if (Attempt == StopAttempts) {
            Log.WriteLog("Stop encoder error.");
            return false;
        }
        Wait(500);
    }
    return true;
}
