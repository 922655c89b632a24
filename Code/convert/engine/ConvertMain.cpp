// korvalin-convert: Korvalin's conversions without a window.
#include "CommandSystem.h"
#include "ConvertCommand.h"

#include <iostream>

namespace {

// Stays zero until a signal stops the run; the exit status is then 128 plus its value.
std::atomic<int> StopSignal = 0;

} // namespace

int main(int argc, char* argv[]) {
    NoteStopSignals(StopSignal);
    // The program's own name, argv[0], is left out of the arguments.
    return RunConvertCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                             TerminalColumns(), StopSignal);
}
