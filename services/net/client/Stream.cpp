/*
 * Hands out received values one by one, by reference and in order; past the end it returns one
 * shared static value, because a reference to a local would dangle, and the cursor stays put
 * however often it is called.
 */
#include "services/net/client/Stream.h"

namespace kravix::net {

const Value& StreamReader::ReceiveNext() {
    static const Value none;
    return next_ < values_.size() ? values_[next_++] : none;
}

}  // namespace kravix::net
