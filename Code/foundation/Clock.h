#pragma once

#include <string>

// The current time as the log and the record write it, the clock read anew;
// each call breaks the time down into a copy of its own, so any thread may ask.

// The local time in a strftime format.
std::string LocalTimeText(const char* Format);

// The time in UTC to the millisecond, as 2026-12-11T13:45:07.123Z.
std::string UtcTimeText();
