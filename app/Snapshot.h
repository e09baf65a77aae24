#pragma once

#include <cstdint>
#include <string>

namespace runner {

// The state of the game after frame `frame`, as one line of JSON (no newline). Reads only:
// taking a snapshot never changes a run. Fields are in docs/automation.md.
std::string snapshotJson(std::int64_t frame);

}  // namespace runner
