/*
 * Keeps the log's stream in static storage; LogStream is usable only between BuildLogStream and
 * DestroyLogStream.
 */
#include "interface/log_stream.h"

#include "runtime/static_object.h"

namespace velmora {
namespace {
constinit CStaticObject<std::ofstream> theLogStream;
}

std::ofstream& LogStream() { return *theLogStream; }
void BuildLogStream() { theLogStream.Construct(); }
void DestroyLogStream() { theLogStream.Destroy(); }

}  // namespace velmora
