// The body of GET /api/v1/tags, written straight into one string: a
// presence table of 100 000 tags is some 17 MB of JSON, which a document
// tree of it would take several times as long to build.
#ifndef QUORLIN_TOOLS_GATEWAY_HTTP_TAG_LIST_H_
#define QUORLIN_TOOLS_GATEWAY_HTTP_TAG_LIST_H_

#include <string>
#include <vector>

#include "tools/gateway/http_request.h"
#include "tools/gateway/presence.h"

namespace quorlin::gateway {

// {"tags": [...], "count": N} of the tags that match, each with reader,
// zone, epc, tid, antenna, first_seen, last_seen and count (zone and tid
// null when empty).
std::string tag_list_json(const std::vector<PresentTag>& tags, const TagFilter& filter);

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_HTTP_TAG_LIST_H_
