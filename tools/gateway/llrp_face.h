// A reader's LLRP face: the LLRP session and server over the reader's
// worker. The face's inventories run on the worker's link, rest the
// worker's own, and go to the presence engine like every other read.
#ifndef QUORLIN_TOOLS_GATEWAY_LLRP_FACE_H_
#define QUORLIN_TOOLS_GATEWAY_LLRP_FACE_H_

#include <memory>
#include <string>

#include "tools/gateway/config.h"
#include "tools/gateway/llrp/server.h"
#include "tools/gateway/llrp/session.h"
#include "tools/gateway/reader_worker.h"

namespace quorlin::gateway {

class LlrpFace {
 public:
  LlrpFace(const ReaderConfig& reader, const GatewayConfig& gateway, ReaderWorker& worker);
  ~LlrpFace();
  LlrpFace(const LlrpFace&) = delete;
  LlrpFace& operator=(const LlrpFace&) = delete;

  bool start(std::string* error);
  void stop();
  std::uint16_t port() const { return server_->port(); }

 private:
  std::unique_ptr<llrp::ReaderAccess> reader_;
  std::unique_ptr<llrp::Session> session_;
  std::unique_ptr<llrp::Server> server_;
};

// The library's reader behind an LLRP face, on a worker's link.
std::unique_ptr<llrp::ReaderAccess> library_reader(const ReaderConfig& reader,
                                                   ReaderWorker& worker);

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_LLRP_FACE_H_
