#pragma once
// The session log: an output file stream, closed until HSINIT opens it.
#include <fstream>

namespace velmora {

std::ofstream& LogStream();

// Start-up and exit steps.
void BuildLogStream();
void DestroyLogStream();

}  // namespace velmora
