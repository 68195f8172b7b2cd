// Fuzzes the decoding of a turn's order bundle, the bytes every peer receives: the first two bytes
// are the order count, the rest the order bytes. A bundle that decodes must encode back to the
// very same bytes, so no order can be read differently from how it was written.
#include "Game/Order.h"
#include "Net/NetFrame.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size - 2 > kMaxBundleBytes)
        return 0;
    TOrderBundle bundle;
    bundle.count = static_cast<uint16_t>(data[0] | (data[1] << 8));
    bundle.bytes.assign(data + 2, data + size);
    TOrderList orders;
    if (!DecodeOrderBundle(bundle, orders))
        return 0;
    for (const auto& order : orders)
    {
        char text[256];
        order->Describe(text, sizeof text);
        order->Clone();
    }
    TOrderBundle again;
    if (EncodeOrderBundle(orders, 0, kMaxBundleBytes, again) != orders.size() || again.count != bundle.count ||
        again.bytes != bundle.bytes)
        std::abort();
    return 0;
}
