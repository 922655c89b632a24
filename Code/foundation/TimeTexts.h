#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The time texts of the list, the preview and the conversion, hh:mm:ss, and
// the rules each reader follows. Their rules differ on purpose: each keeps
// what its text has always meant.

// hh:mm:ss with at least two digits each; a negative number gives "00:00:00".
std::string FormatDuration(int64_t Seconds);

// The preview's clock: "hh:mm:ss", each part at least two digits.
std::string ClockText(int64_t Seconds);

// Whole seconds of a time text read at fixed places: hours from characters 1-2,
// minutes from 4-5, seconds from 7-8. Throws EConvertError when a place does
// not hold an integer.
int64_t SecondsAtFixedPlaces(const std::string& TimeText);

// Whole seconds of an hh:mm:ss text; a text that does not split into exactly
// three integers counts as 0.
long long SecondsOfTimeText(const std::string& Text);

// The seconds of a time text read leniently: split at ":", and when there are
// more than two parts, the first three read as hours, minutes and seconds,
// each leniently as a number, truncated. Nothing for fewer parts.
std::optional<int64_t> LenientSeconds(const std::string& TimeText);

// Whether a text is a time as the list writes it: hours of two digits or
// more, then minutes and seconds below 60.
bool IsListTime(std::string_view Text);
