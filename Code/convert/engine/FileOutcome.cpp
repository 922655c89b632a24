#include "FileOutcome.h"

#include <array>

namespace {

// In the order of the kinds.
constexpr std::array<std::string_view, 6> Words = {"none",   "converted", "incomplete",
                                                   "failed", "skipped",   "stopped"};

} // namespace

std::string_view OutcomeWord(TFileOutcome::TKind Kind) {
    return Words[static_cast<size_t>(Kind)];
}
