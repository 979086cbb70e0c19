#include "runtime/message_stream.h"

#include <streambuf>

#include "runtime/startup_anchor.h"
#include "runtime/static_object.h"

namespace velmora {
namespace {

// A put area over a fixed array; overflow refuses, which puts the stream into its failed state
// instead of writing past the end.
class CFixedBuffer final : public std::streambuf {
 public:
  CFixedBuffer() { Rewind(); }
  void Rewind() {
    setp(aText, aText + kMessageBufferSize - 1);
    aText[0] = '\0';
  }
  const char* zText() {
    *pptr() = '\0';
    return aText;
  }

 private:
  char aText[kMessageBufferSize];
};

struct CMessageStream {
  CFixedBuffer buffer;
  std::ostream stream{&buffer};
};

constinit CStaticObject<CMessageStream> theMessageStream;

}  // namespace

std::ostream& MessageStream() { return theMessageStream->stream; }

std::ostream& RewindMessageStream() {
  theMessageStream->buffer.Rewind();
  theMessageStream->stream.clear();
  return theMessageStream->stream;
}

const char* zMessageText() { return theMessageStream->buffer.zText(); }

void BuildMessageStream() { theMessageStream.Construct(); }
void DestroyMessageStream() { theMessageStream.Destroy(); }

}  // namespace velmora
