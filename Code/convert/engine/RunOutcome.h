#pragma once

#include "AdvanceSystem.h"
#include "FileOutcome.h"

#include <functional>
#include <string>

// Judges an encoder run that was to write OutputFile by its end: the encoder
// could not start, failed with its reason, kept what it could read of a
// source that ends early (Incomplete), or left its output, which must be a
// regular file (Converted). The output is OutputFile unless the encoder had
// to take the next free name meanwhile.
TFileOutcome JudgeRun(const TRunEnd& Run, const std::string& OutputFile,
                      const std::function<bool(const std::string& Path)>& FileExists);
