#pragma once
// Per-object state streams: the owner writes values, every other client reads them back in the
// order written.
#include <cstddef>
#include <cstdint>

#include "services/net/protocol/Value.h"

namespace kravix::net {

class StreamWriter {
  public:
    void SendNext(Value value) { values_.push_back(std::move(value)); }
    size_t count() const { return values_.size(); }
    ValueArray& values() { return values_; }

  private:
    ValueArray values_;
};

class StreamReader {
  public:
    StreamReader(const ValueArray& values, int32_t sender) : values_(values), sender_(sender) {}
    // The next value; null once every value was read.
    const Value& ReceiveNext();
    bool HasMore() const { return next_ < values_.size(); }
    size_t count() const { return values_.size(); }
    // Actor number of the writer, stamped by the server.
    int32_t sender() const { return sender_; }

  private:
    const ValueArray& values_;
    size_t next_ = 0;
    int32_t sender_;
};

}  // namespace kravix::net
