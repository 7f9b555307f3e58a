// The simulated reader as the far side of a fake link, on virtual time.
#ifndef QUORLIN_TESTS_SUPPORT_SIM_PEER_H_
#define QUORLIN_TESTS_SUPPORT_SIM_PEER_H_

#include "platform/fake/fake_platform.h"
#include "tools/sim/reader_model.h"

namespace quorlin::test {

// Bytes written to the fake link are parsed into request frames; each frame goes to the model, and
// its answer returns on the same link as chunks with their own delays.
class SimPeer : public fake::Peer {
 public:
  explicit SimPeer(sim::ReaderConfig config = {}, sim::TagField field = sim::TagField::standard())
      : model_(config, std::move(field)) {}
  sim::ReaderModel& model() { return model_; }

  void on_write(fake::Link& link, const fake::Bytes& written) override {
    // The parser outlives the call, so its state carries over from one write to the next, and one
    // write may complete several frames.
    for (const sim::Bytes& frame :
         parser_.feed(written.data(), written.size(), fake::elapsed_ms(), &model_)) {
      std::vector<fake::Chunk> chunks;
      for (const sim::Chunk& chunk : model_.answer(frame))
        chunks.push_back({chunk.delay_ms, chunk.bytes});
      link.deliver(chunks);
    }
  }

 private:
  sim::ReaderModel model_;
  sim::RequestParser parser_;
};

}  // namespace quorlin::test

#endif  // QUORLIN_TESTS_SUPPORT_SIM_PEER_H_
