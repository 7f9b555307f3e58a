// CQuorlin's members as an MSVC-built application calls them. MSVC passes
// this in the first register as GCC does, but its constructors return
// this; these entry points do, and the export list maps the MSVC names
// to them.
#include "api/quorlin.h"

extern "C" {
CQuorlin* quorlin_msvc_construct(CQuorlin* self);
CQuorlin* quorlin_msvc_assign(CQuorlin* self, const CQuorlin* other);
}

extern "C" CQuorlin* quorlin_msvc_construct(CQuorlin* self) {
  return self;
}

extern "C" CQuorlin* quorlin_msvc_assign(CQuorlin* self, const CQuorlin*) {
  return self;
}
