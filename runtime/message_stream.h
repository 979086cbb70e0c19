#pragma once
// The message stream: a text stream over a fixed buffer of 1,024 characters into which every
// thrower writes its location. It never writes past its buffer: a longer text is cut.
#include <ostream>

namespace velmora {

inline constexpr int kMessageBufferSize = 1024;

// The stream; valid from the ordered start-up to process exit.
std::ostream& MessageStream();

// Clears any failed state, sets the write position back to the start and returns the stream.
std::ostream& RewindMessageStream();

// The text written since the last rewind (for diagnostics and tests).
const char* zMessageText();

// Start-up and exit steps.
void BuildMessageStream();
void DestroyMessageStream();

}  // namespace velmora
