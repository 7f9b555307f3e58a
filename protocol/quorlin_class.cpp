// The exported class: it holds nothing and does nothing.
#include "api/quorlin.h"

CQuorlin::CQuorlin() = default;

CQuorlin& CQuorlin::operator=(const CQuorlin&) {
  return *this;
}
