#pragma once

#include <atomic>
#include <string>

// What korvalin-convert asks of the operating system.

// The machine's name; empty when it cannot be told.
std::string HostName();

// The name of the user this process runs as; its number when the system
// knows no name for it.
std::string UserName();

// Whether this process may write the file or folder.
bool MayWrite(const std::string& Path);

// A new folder of this process's own in the temporary folder ($TMPDIR, else
// /tmp), with its trailing separator; throws std::runtime_error, naming where
// it was tried, when none can be made. The folders that killed runs of this
// user left there go first.
std::string MakeTemporaryFolder();

// From now on SIGINT, SIGTERM and SIGHUP only set Signal to their number, so that the
// run ends its own encoders first; a reader of the output that went away
// ends nothing.
void NoteStopSignals(std::atomic<int>& Signal);

// The width of the terminal that standard output is, at least 40 columns; 0
// when it is no terminal.
int TerminalColumns();
