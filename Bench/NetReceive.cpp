// Speed of the online session's receive loop on a read that brings three frames (a turn's bundle
// of 20 orders, a ping report and a lag state), beside a plain copy and parse of the same bytes
// in the same run: what the session's buffering, checks and dispatch cost over reading the
// messages and their orders straight from the bytes. Goal: within 2x of the plain parse.
#include "Base/ByteBuffer.h"
#include "Game/Order.h"
#include "Net/NetFrame.h"
#include "Net/NetSession.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kOrdersPerTurn = 20;

// One read's bytes: three whole frames back to back.
const std::vector<uint8_t>& ThreeFrames()
{
    static const std::vector<uint8_t> bytes = []
    {
        TOrderList orders;
        for (int i = 0; i < kOrdersPerTurn; ++i)
            orders.push_back(NewCmdMove(static_cast<uint32_t>(i), 1000.0f + i, 2000.0f - i, 0, 1));
        TNM_GameOrders bundle;
        bundle.turn = 7;
        EncodeOrderBundle(orders, 0, kMaxBundleBytes, bundle.bundle);
        TNM_NotifyPing ping;
        ping.first = 1;
        ping.second = 80;
        TNM_PlayerLagging lag;
        lag.first = 1;
        lag.second = 0;
        CByteBuffer out;
        WriteNetFrame(bundle, out);
        WriteNetFrame(ping, out);
        WriteNetFrame(lag, out);
        return std::vector<uint8_t>(out.Data(), out.Data() + out.WritePosition());
    }();
    return bytes;
}

// A connection whose every read brings the same three frames.
class CRepeatingTransport final : public CNetTransport
{
public:
    void Send(const TNetMsg&) override {}
    bool Broken() const override { return false; }
    void Receive() override { m_reader.Append(ThreeFrames().data(), ThreeFrames().size()); }
    CNetFrameReader* Incoming() override { return &m_reader; }

private:
    CNetFrameReader m_reader;
};

void SessionReceiveLoop(benchmark::State& state)
{
    TNetSettings settings;
    CNetSession session(settings, std::make_unique<CRepeatingTransport>());
    session.SetConnected(true);
    for (auto _ : state)
    {
        session.ReceiveFromTransport();
        // The tick takes the turn the read queued.
        std::unique_ptr<TTurnOrders> turn = session.PopTurnOrders();
        benchmark::DoNotOptimize(turn.get());
    }
    if (session.Dropped())
        state.SkipWithError("the session refused the frames");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ThreeFrames().size()));
}
BENCHMARK(SessionReceiveLoop);

// The reference: the bytes copied out of the read, each frame's message made and read in place,
// and the bundle's orders decoded, with no buffering, checks of the stream or dispatch.
void PlainCopyAndParse(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = ThreeFrames();
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        size_t at = 0;
        while (at + 2 <= copy.size())
        {
            CByteBuffer frame = CByteBuffer::View(copy.data() + at, static_cast<int32_t>(copy.size() - at));
            const uint16_t length = frame.ReadU16();
            std::unique_ptr<TNetMsg> msg = CreateNetMsg(frame.ReadU32());
            CByteBuffer payload =
                CByteBuffer::View(copy.data() + at + 2 + kFrameIdBytes, static_cast<int32_t>(length - kFrameIdBytes));
            msg->Read(payload);
            if (msg->id == NETMSG_GAME_ORDERS)
            {
                auto turn = std::make_unique<TTurnOrders>();
                DecodeOrderBundle(static_cast<TNM_GameOrders&>(*msg).bundle, turn->orders);
                benchmark::DoNotOptimize(turn.get());
            }
            at += 2u + length;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(PlainCopyAndParse);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithSummary(argc, argv, "PlainCopyAndParse", "SessionReceiveLoop",
                                    [](double plain, double session)
                                    {
                                        std::printf("receive loop: %.2fx the plain copy and parse (%s)\n",
                                                    session / plain,
                                                    session <= 2.0 * plain ? "goal met" : "goal missed");
                                    });
}
