#pragma once
// An operation whose body comes with later work on its class: it names itself as the location
// and throws zb::CDummyCall (10005). Each class lists its remaining ones in its *_pending.cpp;
// building an operation means deleting its line there (the test library.single_definitions
// fails while both are present).
#include "runtime/exceptions.h"

#define VELMORA_PENDING(Class, result, name, params) \
  result Class::name params { zb::Throw<zb::CDummyCall>(#Class "::" #name #params); }
