#pragma once

namespace velmora {

// Builds the library's globals in their fixed order and registers their clean-ups at process exit
// (which run in reverse). Runs once, during static initialisation; later calls do nothing.
void RunStartupSequence();

}  // namespace velmora
