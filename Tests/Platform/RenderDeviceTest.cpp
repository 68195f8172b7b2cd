/*
 * Runs the render device on a small real window and checks its results by reading pixels, buffers
 * and textures back. The fixture opens window, adapter and device for each test, and its helpers
 * build vertex streams and textures whose references are collected in one list and released
 * together. A typical drawing test clears, sets states, fills a stream, draws and then compares
 * single pixels of the frame. Others check resource contents, refused calls, and the path from a
 * lost device through Reset to a working one.
 */
#include "Platform/RenderDevice.h"
#include "Platform/PngFile.h"
#include "Platform/RenderWindow.h"
#include "Platform/TextureBlocks.h"
#include "RenderTestDevice.h"
#include "TestSupport.h"
#include "TestVertices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Platform;

namespace
{
// Frames are 64 * 48 = 3072 pixels, stored row by row from the top, so the pixel at x, y has index
// y * 64 + x.
constexpr int kWidth = 64, kHeight = 48;
constexpr uint32_t kClear = 0xFF080B0A;

using TestSupport::TColorVertex;
using TestSupport::TScreenVertex;
using TLitVertex = TestSupport::TNormalVertex;

// A windowed device on a small window of its own, cleared to the game's clear colour.
class RenderDeviceFixture : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so tests may take m_device as set.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(TestSupport::OpenRenderTestDevice(Params(), m_window, m_adapter, m_device, error)) << error;
    }

    void TearDown() override { TestSupport::CloseRenderTestDevice(m_window, m_adapter, m_device); }

    // The defaults give a windowed device without multisampling. Tests pass false for full screen,
    // or a sample count, and hand the result to Reset.
    TPresentParams Params(bool windowed = true, int samples = 0) const
    {
        TPresentParams p;
        p.width = kWidth;
        p.height = kHeight;
        p.windowed = windowed;
        p.samples = samples;
        p.depthFormat = EDepthFormat::D24S8;
        p.verticalSync = false;
        return p;
    }

    // Shows vertex colours as given and draws triangles of either winding, so a test need not care
    // about the order of its corners.
    void Unlit()
    {
        m_device->SetRenderState(ERenderState::Lighting, 0);
        m_device->SetRenderState(ERenderState::CullMode, kCullNone);
    }

    // Fills a fresh managed vertex buffer and makes it the stream.
    template <typename T> CRenderVertexBuffer* Stream(const std::vector<T>& vertices, uint32_t format)
    {
        CRenderVertexBuffer* vb = nullptr;
        EXPECT_EQ(m_device->CreateVertexBuffer(static_cast<uint32_t>(vertices.size() * sizeof(T)), 0, format,
                                               EPool::Managed, &vb),
                  ERenderResult::Ok);
        void* bytes = nullptr;
        // Offset 0 with size 0 locks the whole buffer.
        vb->Lock(0, 0, 0, &bytes);
        std::memcpy(bytes, vertices.data(), vertices.size() * sizeof(T));
        vb->Unlock();
        // The stride is the size of T, so the format passed in must describe exactly the fields of
        // T in their order.
        m_device->SetStreamSource(vb, 0, sizeof(T));
        m_device->SetVertexFormat(format);
        // The list takes over the reference from creation. Callers may use the returned pointer
        // but must not release it themselves.
        m_owned.push_back(vb);
        return vb;
    }

    // Makes a managed texture with a single level and fills it. The bytes are copied in one piece,
    // so level0 must be laid out just as the locked level is, rows following one another without
    // padding. The texture belongs to m_owned afterwards.
    CRenderTexture* Texture(uint32_t w, uint32_t h, ETextureFormat format, const std::vector<uint8_t>& level0)
    {
        CRenderTexture* t = nullptr;
        EXPECT_EQ(m_device->CreateTexture(w, h, 1, 0, format, EPool::Managed, &t), ERenderResult::Ok);
        TLockedRect rect;
        EXPECT_EQ(t->LockRect(0, 0, rect), ERenderResult::Ok);
        std::memcpy(rect.bits, level0.data(), level0.size());
        t->UnlockRect(0);
        m_owned.push_back(t);
        return t;
    }

    // Reads the current render target and expects the back buffer's width. A test that has
    // switched to a target of another size calls ReadRenderTarget directly.
    std::vector<uint32_t> Frame()
    {
        uint32_t w = 0, h = 0;
        std::vector<uint32_t> pixels;
        EXPECT_EQ(m_device->ReadRenderTarget(w, h, pixels), ERenderResult::Ok);
        EXPECT_EQ(w, static_cast<uint32_t>(kWidth));
        return pixels;
    }

    // Does no range check: x must stay below 64 and y below 48. For example, (10, 5) reads index 5
    // * 64 + 10 = 330.
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame[y * kWidth + x]; }

    // Emptying the list lets this run more than once in a test: the destructor then finds nothing
    // left to release a second time.
    void ReleaseOwned()
    {
        for (CRenderResource* r : m_owned)
            r->Release();
        m_owned.clear();
    }

    // The device made again on the adapter told that the GPU takes no compressed textures: the
    // layer decodes them itself.
    void ReopenWithoutCompressedTextures()
    {
        // Works on a copy of the caps with one field changed. The override is given to the adapter
        // before the new device is made from it.
        TRenderCaps caps = m_adapter->Caps();
        caps.compressedTextures = false;
        m_adapter->OverrideCaps(caps);
        std::unique_ptr<CRenderDevice> plain;
        // Resources go first, then the old device, and then the new one is created. Every pointer
        // that Stream or Texture returned earlier is dead after this call. If creation fails,
        // m_device stays null, so callers wrap the call in ASSERT_NO_FATAL_FAILURE and stop there.
        ReleaseOwned();
        m_device.reset();
        ASSERT_EQ(m_adapter->CreateDevice(Params(), plain), ERenderResult::Ok);
        m_device = std::move(plain);
    }

    void* m_window = nullptr;
    std::unique_ptr<CRenderAdapter> m_adapter;
    std::unique_ptr<CRenderDevice> m_device;
    // Holds one reference for each entry. Resources that a test releases by hand must not be put
    // here, or they would be released twice.
    std::vector<CRenderResource*> m_owned;

public:
    // The destructor runs after TearDown, so whatever is still listed here is released after
    // CloseRenderTestDevice has been called.
    ~RenderDeviceFixture() override { ReleaseOwned(); }
};

TEST_F(RenderDeviceFixture, ClearFillsTheViewportOnlyAndPresentKeepsTheFrame)
{
    m_device->Clear(kClearTarget | kClearDepth, kClear, 1.0f, 0);
    // Covers x from 10 to 17 and y from 5 to 8. The checks below take the first and last pixel
    // inside, then the neighbour below and the neighbour to the right of the last one.
    m_device->SetViewport({10, 5, 8, 4, 0.0f, 1.0f});
    m_device->Clear(kClearTarget, 0xFFFF0000, 1.0f, 0);
    ASSERT_EQ(m_device->Present(), ERenderResult::Ok);
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> shown;
    ASSERT_TRUE(m_device->ReadLastPresentedFrame(w, h, shown));
    ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * kHeight));
    EXPECT_EQ(shown[0], kClear);
    EXPECT_EQ(shown[5 * kWidth + 10], 0xFFFF0000u); // rows count from the top
    EXPECT_EQ(shown[8 * kWidth + 17], 0xFFFF0000u);
    EXPECT_EQ(shown[9 * kWidth + 17], kClear);
    EXPECT_EQ(shown[8 * kWidth + 18], kClear);
}

// A frame nobody sees changes neither the back buffer nor the last presented frame; drawing into
// a render-target texture still happens, and the next seen frame draws and presents again.
TEST_F(RenderDeviceFixture, AnUnseenFrameDrawsNothingOnTheScreenButStillIntoRenderTargets)
{
    m_device->Clear(kClearTarget | kClearDepth, kClear, 1.0f, 0);
    ASSERT_EQ(m_device->Present(), ERenderResult::Ok);
    CRenderTexture* target = nullptr;
    ASSERT_EQ(m_device->CreateTexture(16, 16, 1, kUsageRenderTarget, ETextureFormat::A8R8G8B8, EPool::Default, &target),
              ERenderResult::Ok);
    m_owned.push_back(target);

    m_device->SetBackBufferUnseen(true);
    // Calls on the unseen back buffer still answer Ok, so the calling code needs no special path
    // for such a frame.
    EXPECT_EQ(m_device->Clear(kClearTarget, 0xFFFF0000, 1.0f, 0), ERenderResult::Ok);
    Unlit();
    Stream<TScreenVertex>({{0, 0, 0, 1, 0xFF00FF00, 0, 0},
                           {32, 0, 0, 1, 0xFF00FF00, 1, 0},
                           {0, 32, 0, 1, 0xFF00FF00, 0, 1},
                           {32, 32, 0, 1, 0xFF00FF00, 1, 1}},
                          kVfXYZRHW | kVfDiffuse | kVfTex1);
    EXPECT_EQ(m_device->DrawPrimitive(EPrimitive::TriangleStrip, 0, 2), ERenderResult::Ok);
    // Nine triangles in a strip need 9 + 2 = 11 vertices, and the stream has four.
    EXPECT_EQ(m_device->DrawPrimitive(EPrimitive::TriangleStrip, 0, 9), ERenderResult::InvalidCall)
        << "an unseen draw is still checked";
    EXPECT_EQ(At(Frame(), 5, 5), kClear);
    // The unseen setting holds for the back buffer alone, so this clear really fills the texture.
    // It is read directly because the target is 16 pixels wide and Frame expects 64.
    ASSERT_EQ(m_device->SetRenderTarget(target, false), ERenderResult::Ok);
    EXPECT_EQ(m_device->Clear(kClearTarget, 0xFF0000FF, 1.0f, 0), ERenderResult::Ok);
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_EQ(m_device->ReadRenderTarget(w, h, pixels), ERenderResult::Ok);
    EXPECT_EQ(pixels[0], 0xFF0000FFu) << "the texture is drawn";
    // A null target goes back to the back buffer.
    ASSERT_EQ(m_device->SetRenderTarget(nullptr, true), ERenderResult::Ok);
    ASSERT_EQ(m_device->Present(), ERenderResult::Ok);
    std::vector<uint32_t> shown;
    ASSERT_TRUE(m_device->ReadLastPresentedFrame(w, h, shown));
    EXPECT_EQ(shown[5 * kWidth + 5], kClear) << "the unseen frame was not presented";

    m_device->SetBackBufferUnseen(false);
    // The stream and states set while the back buffer was unseen still hold, so the same quad now
    // appears without being set up again.
    EXPECT_EQ(m_device->DrawPrimitive(EPrimitive::TriangleStrip, 0, 2), ERenderResult::Ok);
    ASSERT_EQ(m_device->Present(), ERenderResult::Ok);
    ASSERT_TRUE(m_device->ReadLastPresentedFrame(w, h, shown));
    EXPECT_EQ(shown[5 * kWidth + 5], 0xFF00FF00u);
}

TEST_F(RenderDeviceFixture, ScreenVerticesUseHalfPixelCentresAndTexelsFromTheTopLeft)
{
    // 2 x 2 texture: red, green on the top row; blue, white below.
    const std::vector<uint8_t> texels = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    // The four bytes of a texel lie in memory as blue, green, red, alpha, so 0, 0, 255, 255 is
    // opaque red.
    CRenderTexture* tex = Texture(2, 2, ETextureFormat::A8R8G8B8, texels);
    m_device->Clear(kClearTarget, kClear, 1.0f, 0);
    Unlit();
    m_device->SetTexture(0, tex);
    // Pixel centres sit on whole coordinates: a quad from 7.5 to 23.5 covers pixels 8..23.
    const float a = 7.5f, b = 23.5f;
    Stream<TScreenVertex>({{a, a, 0, 1, 0xFFFFFFFF, 0, 0},
                           {b, a, 0, 1, 0xFFFFFFFF, 1, 0},
                           {a, b, 0, 1, 0xFFFFFFFF, 0, 1},
                           {b, b, 0, 1, 0xFFFFFFFF, 1, 1}},
                          kVfXYZRHW | kVfDiffuse | kVfTex1);
    ASSERT_EQ(m_device->DrawPrimitive(EPrimitive::TriangleStrip, 0, 2), ERenderResult::Ok);
    auto frame = Frame();
    EXPECT_EQ(At(frame, 7, 8), kClear);
    EXPECT_EQ(At(frame, 8, 7), kClear);
    // The quad is 16 pixels wide. Pixel 8 samples at (8 - 7.5) / 16 = 0.03, inside the first
    // texel, and pixel 23 at 15.5 / 16 = 0.97, inside the second, so the four corners show the
    // four texels unblended.
    EXPECT_EQ(At(frame, 8, 8), 0xFFFF0000u);
    EXPECT_EQ(At(frame, 23, 8), 0xFF00FF00u);
    EXPECT_EQ(At(frame, 8, 23), 0xFF0000FFu);
    EXPECT_EQ(At(frame, 23, 23), 0xFFFFFFFFu);
    EXPECT_EQ(At(frame, 24, 23), kClear);
    EXPECT_EQ(At(frame, 23, 24), kClear);
}

TEST_F(RenderDeviceFixture, CullingDropsTheConfiguredScreenWinding)
{
    struct TCase
    {
        uint32_t cull;
        bool clockwiseShown, counterClockwiseShown;
    } cases[] = {{kCullCCW, true, false}, {kCullCW, false, true}, {kCullNone, true, true}};
    for (const TCase& c : cases)
    {
        m_device->Clear(kClearTarget, kClear, 1.0f, 0);
        // Lighting is set by hand here because Unlit would also turn culling off.
        m_device->SetRenderState(ERenderState::Lighting, 0);
        m_device->SetRenderState(ERenderState::CullMode, c.cull);
        // Left triangle clockwise on screen, right one counter-clockwise.
        Stream<TScreenVertex>({{2, 2, 0, 1, 0xFFFFFFFF, 0, 0},
                               {30, 2, 0, 1, 0xFFFFFFFF, 0, 0},
                               {2, 40, 0, 1, 0xFFFFFFFF, 0, 0},
                               {34, 2, 0, 1, 0xFFFFFFFF, 0, 0},
                               {34, 40, 0, 1, 0xFFFFFFFF, 0, 0},
                               {62, 2, 0, 1, 0xFFFFFFFF, 0, 0}},
                              kVfXYZRHW | kVfDiffuse | kVfTex1);
        m_device->DrawPrimitive(EPrimitive::TriangleList, 0, 2);
        auto frame = Frame();
        // (6, 6) lies inside the left triangle and (40, 6) inside the right one. Comparing against
        // the expected flag checks both that a kept triangle is drawn and that a culled one is
        // not.
        EXPECT_EQ(At(frame, 6, 6) == 0xFFFFFFFF, c.clockwiseShown) << "cull " << c.cull;
        EXPECT_EQ(At(frame, 40, 6) == 0xFFFFFFFF, c.counterClockwiseShown) << "cull " << c.cull;
    }
}

TEST_F(RenderDeviceFixture, DepthTestKeepsTheNearerSurfaceWhateverTheOrder)
{
    // Depth is cleared to 1.0, the far end, so that both surfaces, at 0.2 and 0.8, can pass
    // against the empty buffer.
    m_device->Clear(kClearTarget | kClearDepth, kClear, 1.0f, 0);
    Unlit();
    // Near red drawn first, far green second: red stays.
    Stream<TScreenVertex>({{0, 0, 0.2f, 1, 0xFFFF0000, 0, 0},
                           {64, 0, 0.2f, 1, 0xFFFF0000, 0, 0},
                           {0, 48, 0.2f, 1, 0xFFFF0000, 0, 0},
                           {0, 0, 0.8f, 1, 0xFF00FF00, 0, 0},
                           {64, 0, 0.8f, 1, 0xFF00FF00, 0, 0},
                           {64, 48, 0.8f, 1, 0xFF00FF00, 0, 0}},
                          kVfXYZRHW | kVfDiffuse | kVfTex1);
    m_device->DrawPrimitive(EPrimitive::TriangleList, 0, 2);
    auto frame = Frame();
    // The near triangle covers the upper left half of the screen and the far one the upper right
    // half. (20, 5) is in both, while (60, 40) lies beyond the near triangle's slanted edge.
    EXPECT_EQ(At(frame, 20, 5), 0xFFFF0000u);  // both cover it
    EXPECT_EQ(At(frame, 60, 40), 0xFF00FF00u); // only the far one
}

TEST_F(RenderDeviceFixture, IndexedDrawsAddTheBaseVertexAndRefuseIndicesOutsideTheBuffer)
{
    m_device->Clear(kClearTarget, kClear, 1.0f, 0);
    Unlit();
    // Vertices 0..3 are a red quad on the left, 4..7 a green quad on the right.
    Stream<TScreenVertex>({{0, 0, 0, 1, 0xFFFF0000, 0, 0},
                           {20, 0, 0, 1, 0xFFFF0000, 0, 0},
                           {20, 20, 0, 1, 0xFFFF0000, 0, 0},
                           {0, 20, 0, 1, 0xFFFF0000, 0, 0},
                           {40, 0, 0, 1, 0xFF00FF00, 0, 0},
                           {60, 0, 0, 1, 0xFF00FF00, 0, 0},
                           {60, 20, 0, 1, 0xFF00FF00, 0, 0},
                           {40, 20, 0, 1, 0xFF00FF00, 0, 0}},
                          kVfXYZRHW | kVfDiffuse | kVfTex1);
    CRenderIndexBuffer* ib = nullptr;
    // Six 16-bit indices take 12 bytes.
    ASSERT_EQ(m_device->CreateIndexBuffer(12, 0, EPool::Managed, &ib), ERenderResult::Ok);
    m_owned.push_back(ib);
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    void* bytes = nullptr;
    ib->Lock(0, 0, 0, &bytes);
    std::memcpy(bytes, indices, sizeof indices);
    ib->Unlock();
    m_device->SetIndices(ib);
    // The base vertex 4 is added to each index, so 0, 1, 2, 0, 2, 3 fetches vertices 4, 5, 6, 4,
    // 6, 7. The red quad must therefore stay undrawn.
    ASSERT_EQ(m_device->DrawIndexedPrimitive(EPrimitive::TriangleList, 4, 0, 4, 0, 2), ERenderResult::Ok);
    auto frame = Frame();
    EXPECT_EQ(At(frame, 10, 10), kClear);
    EXPECT_EQ(At(frame, 50, 10), 0xFF00FF00u);
    // With base 5 the highest index reaches 3 + 5 = 8, one past the last vertex, 7.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(EPrimitive::TriangleList, 5, 0, 4, 0, 2), ERenderResult::InvalidCall);
    // Starting at index 1, two triangles need indices 1 to 6, but the buffer ends at 5.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(EPrimitive::TriangleList, 0, 0, 4, 1, 2), ERenderResult::InvalidCall);
    // One triangle from vertex 6 would need vertex 8.
    EXPECT_EQ(m_device->DrawPrimitive(EPrimitive::TriangleList, 6, 1), ERenderResult::InvalidCall);
}

TEST_F(RenderDeviceFixture, BufferLocksDiscardAppendAndReadBack)
{
    CRenderVertexBuffer* vb = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, kUsageDynamic | kUsageWriteOnly, 0, EPool::Default, &vb),
              ERenderResult::Ok);
    void* bytes = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, kLockDiscard, &bytes), ERenderResult::Ok);
    std::memset(bytes, 0xAB, 64);
    EXPECT_EQ(vb->Lock(0, 0, 0, &bytes), ERenderResult::InvalidCall); // already locked
    vb->Unlock();
    // Writes bytes 32 to 47. The bytes on either side, 31 and 48, must keep the 0xAB of the first
    // lock.
    ASSERT_EQ(vb->Lock(32, 16, kLockNoOverwrite, &bytes), ERenderResult::Ok);
    std::memset(bytes, 0x11, 16);
    vb->Unlock();
    ASSERT_EQ(vb->Lock(0, 0, kLockReadOnly, &bytes), ERenderResult::Ok);
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    EXPECT_EQ(b[31], 0xAB);
    EXPECT_EQ(b[32], 0x11);
    EXPECT_EQ(b[48], 0xAB);
    vb->Unlock();
    // 60 + 8 = 68 runs past the 64 bytes.
    EXPECT_EQ(vb->Lock(60, 8, 0, &bytes), ERenderResult::InvalidCall);
    // Size 0 does not excuse an offset beyond the end of the buffer.
    EXPECT_EQ(vb->Lock(65, 0, 0, &bytes), ERenderResult::InvalidCall);
    // Dynamic usage and the managed pool exclude each other. The Release below still needs the
    // first buffer, so a refused creation must leave vb as it was.
    EXPECT_EQ(m_device->CreateVertexBuffer(64, kUsageDynamic, 0, EPool::Managed, &vb), ERenderResult::InvalidCall);
    vb->Release();
    EXPECT_EQ(m_device->LiveDefaultPoolResources(), 0);
}

// A buffer made without bytes holds zeros throughout (it is larger than the block its zeros are
// sent in); a write sends its range as a lock would; a buffer filled in place holds what its
// filler wrote, and a refused filling makes no buffer.
TEST_F(RenderDeviceFixture, BuffersMadeWithoutBytesWrittenOrFilledInPlaceHoldTheirBytes)
{
    constexpr uint32_t kBytes = 300001;
    CRenderVertexBuffer* zeros = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(kBytes, kUsageDynamic, 0, EPool::Default, &zeros), ERenderResult::Ok);
    const uint8_t written[5] = {1, 2, 3, 4, 5};
    // Fills exactly the last five bytes. One byte further on, the same write would end past the
    // buffer and is refused.
    EXPECT_EQ(zeros->Write(kBytes - 5, 5, written), ERenderResult::Ok);
    EXPECT_EQ(zeros->Write(kBytes - 4, 5, written), ERenderResult::InvalidCall);
    void* bytes = nullptr;
    ASSERT_EQ(zeros->Lock(0, 0, kLockReadOnly, &bytes), ERenderResult::Ok);
    std::vector<uint8_t> expected(kBytes, 0);
    std::copy(written, written + 5, expected.end() - 5);
    EXPECT_EQ(std::memcmp(bytes, expected.data(), kBytes), 0);
    zeros->Unlock();
    // Once the bytes are in memory, a write keeps them and the GPU's alike.
    EXPECT_EQ(zeros->Write(0, 2, written), ERenderResult::Ok);
    // Byte 1 shows the new write and byte 2 the old zero, so the write touched just its own two
    // bytes.
    ASSERT_EQ(zeros->Lock(0, 4, kLockReadOnly, &bytes), ERenderResult::Ok);
    EXPECT_EQ(static_cast<const uint8_t*>(bytes)[1], 2);
    EXPECT_EQ(static_cast<const uint8_t*>(bytes)[2], 0);
    zeros->Unlock();
    zeros->Release();

    // The counter is compared with this starting value, so buffers made earlier in the test do not
    // matter.
    const uint64_t made = m_device->BuffersMade();
    CRenderVertexBuffer* filled = nullptr;
    const auto fill = [](void* store)
    {
        // The pattern repeats every 253 bytes, which divides no power of two, so a block copied to
        // the wrong place would not match by chance.
        for (uint32_t i = 0; i < kBytes; ++i)
            static_cast<uint8_t*>(store)[i] = static_cast<uint8_t>(i % 253);
        return true;
    };
    ASSERT_EQ(m_device->CreateVertexBufferInPlace(kBytes, 0, EPool::Managed, &filled, fill), ERenderResult::Ok);
    ASSERT_NE(filled, nullptr);
    ASSERT_EQ(filled->Lock(0, 0, kLockReadOnly, &bytes), ERenderResult::Ok);
    for (uint32_t i = 0; i < kBytes; ++i)
        expected[i] = static_cast<uint8_t>(i % 253);
    EXPECT_EQ(std::memcmp(bytes, expected.data(), kBytes), 0);
    filled->Unlock();
    filled->Release();

    CRenderVertexBuffer* refused = nullptr;
    // A filler that returns false still gives Ok but leaves the pointer null. Callers have to
    // check the pointer as well as the result.
    EXPECT_EQ(m_device->CreateVertexBufferInPlace(64, 0, EPool::Managed, &refused, [](void*) { return false; }),
              ERenderResult::Ok);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(m_device->BuffersMade(), made + 1) << "a refused filling makes no buffer";
    EXPECT_EQ(m_device->LiveDefaultPoolResources(), 0);
}

// A vertex buffer made from bytes and a texture written a whole level at a time hold them on the
// GPU alone: the first lock reads them back, and a device that goes first leaves them in memory.
TEST_F(RenderDeviceFixture, BytesKeptOnTheGpuAloneAreReadBackByTheFirstLockAndOutliveTheDevice)
{
    std::vector<uint8_t> initial(64);
    for (size_t i = 0; i < initial.size(); ++i)
        initial[i] = static_cast<uint8_t>(i * 3);
    CRenderVertexBuffer* vb = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, 0, 0, EPool::Managed, &vb, initial.data()), ERenderResult::Ok);
    void* bytes = nullptr;
    // Locks bytes 16 to 23 and changes them. The earlier contents must be there before the memset,
    // and the new ones must still be there once the device is gone.
    ASSERT_EQ(vb->Lock(16, 8, 0, &bytes), ERenderResult::Ok);
    EXPECT_EQ(std::memcmp(bytes, initial.data() + 16, 8), 0);
    std::memset(bytes, 0x5A, 8);
    vb->Unlock();

    CRenderTexture* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 2, 2, 0, ETextureFormat::A8R8G8B8, EPool::Managed, &texture),
              ERenderResult::Ok);
    const std::vector<uint32_t> level0 = {1, 2, 3, 4, 5, 6, 7, 8}, level1 = {0xFF00FF00u, 0x80402010u};
    // Level 0 has 4 * 2 texels of four bytes, 32 in all, and a write one byte short is refused as
    // a whole.
    EXPECT_EQ(texture->WriteLevel(0, level0.data(), 8 * 4 - 1), ERenderResult::InvalidCall);
    // The texture has two levels, so 1 is the last valid index.
    EXPECT_EQ(texture->WriteLevel(2, level1.data(), 2 * 4), ERenderResult::InvalidCall);
    ASSERT_EQ(texture->WriteLevel(0, level0.data(), 8 * 4), ERenderResult::Ok);
    TLockedRect rect;
    ASSERT_EQ(texture->LockRect(0, kLockReadOnly, rect), ERenderResult::Ok);
    EXPECT_EQ(std::memcmp(rect.bits, level0.data(), 8 * 4), 0);
    EXPECT_EQ(texture->WriteLevel(1, level1.data(), 2 * 4), ERenderResult::InvalidCall); // a level is locked
    ASSERT_EQ(texture->UnlockRect(0), ERenderResult::Ok);
    // A level already in memory takes the written texels there too.
    const std::vector<uint32_t> repainted(8, 0x11223344u);
    ASSERT_EQ(texture->WriteLevel(0, repainted.data(), 8 * 4), ERenderResult::Ok);
    ASSERT_EQ(texture->LockRect(0, kLockReadOnly, rect), ERenderResult::Ok);
    EXPECT_EQ(std::memcmp(rect.bits, repainted.data(), 8 * 4), 0);
    ASSERT_EQ(texture->UnlockRect(0), ERenderResult::Ok);
    ASSERT_EQ(texture->WriteLevel(1, level1.data(), 2 * 4), ERenderResult::Ok);
    std::vector<uint32_t> read;
    ASSERT_EQ(texture->ReadLevel(0, read), ERenderResult::Ok);
    EXPECT_EQ(read, repainted);
    ASSERT_EQ(texture->ReadLevel(1, read), ERenderResult::Ok);
    EXPECT_EQ(read, level1);

    // vb and texture are not in m_owned, so they survive this call and the device's end. The locks
    // below can then be served from memory alone.
    ReleaseOwned();
    m_device.reset();
    ASSERT_EQ(vb->Lock(0, 0, kLockReadOnly, &bytes), ERenderResult::Ok);
    // Byte 15 lies just before the range changed earlier and keeps its first value, 15 * 3 = 45;
    // byte 16 is the first changed one.
    EXPECT_EQ(static_cast<const uint8_t*>(bytes)[15], initial[15]);
    EXPECT_EQ(static_cast<const uint8_t*>(bytes)[16], 0x5A);
    vb->Unlock();
    ASSERT_EQ(texture->LockRect(1, kLockReadOnly, rect), ERenderResult::Ok);
    EXPECT_EQ(std::memcmp(rect.bits, level1.data(), 2 * 4), 0);
    texture->UnlockRect(1);
    // The test holds these references itself and gives them back after the device has gone.
    vb->Release();
    texture->Release();
}

TEST_F(RenderDeviceFixture, ANewTextureHoldsZerosInEveryLevelUntilALevelIsWritten)
{
    CRenderTexture* texture = nullptr;
    // The three levels measure 8 x 4, 4 x 2 and 2 x 1.
    ASSERT_EQ(m_device->CreateTexture(8, 4, 3, 0, ETextureFormat::A8R8G8B8, EPool::Managed, &texture),
              ERenderResult::Ok);
    std::vector<uint32_t> read;
    for (int level = 0; level < 3; ++level)
    {
        ASSERT_EQ(texture->ReadLevel(level, read), ERenderResult::Ok);
        EXPECT_EQ(read, std::vector<uint32_t>(size_t{texture->Width(level)} * texture->Height(level), 0u)) << level;
    }
    TLockedRect rect;
    ASSERT_EQ(texture->LockRect(1, 0, rect), ERenderResult::Ok);
    // Steps from row to row by the pitch, since a locked level need not have its rows packed. Both
    // rows get the same four values, so the read returns that run twice.
    for (uint32_t row = 0; row < 2; ++row)
        for (uint32_t x = 0; x < 4; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(rect.bits) + row * rect.pitch)[x] = 0x80102030u + x;
    ASSERT_EQ(texture->UnlockRect(1), ERenderResult::Ok);
    ASSERT_EQ(texture->ReadLevel(1, read), ERenderResult::Ok);
    EXPECT_EQ(read, (std::vector<uint32_t>{0x80102030u, 0x80102031u, 0x80102032u, 0x80102033u, 0x80102030u, 0x80102031u,
                                           0x80102032u, 0x80102033u}));
    ASSERT_EQ(texture->ReadLevel(0, read), ERenderResult::Ok);
    EXPECT_EQ(read, std::vector<uint32_t>(32, 0u)) << "the other levels keep their zeros";
    texture->Release();
}

TEST_F(RenderDeviceFixture, CompressedTexturesReadTheSameWhetherTheGpuOrTheLayerDecodes)
{
    // An 8 x 4 DXT5 level encoded from a picture with two colours and two alphas.
    std::vector<uint32_t> picture(32);
    // Columns 0 to 3 are opaque magenta and columns 4 to 7 a quarter-opaque black. Each 4 x 4
    // block thus holds one colour and one alpha.
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = (i % 8) < 4 ? 0xFFFF00FFu : 0x40000000u;
    std::vector<uint8_t> level = EncodeDxtLevel(ETextureFormat::DXT5, 8, 4, picture.data());
    std::vector<uint32_t> expected(32);
    // The software decoder's result is the reference, not the picture itself, because encoding may
    // lose precision.
    ASSERT_TRUE(DecodeDxtLevel(ETextureFormat::DXT5, 8, 4, level.data(), level.size(), expected.data()));

    std::vector<uint32_t> read;
    CRenderTexture* gpu = Texture(8, 4, ETextureFormat::DXT5, level);
    ASSERT_EQ(gpu->ReadLevel(0, read), ERenderResult::Ok);
    EXPECT_EQ(read, expected);

    // This releases the first texture along with the old device, so gpu must not be used from here
    // on.
    ASSERT_NO_FATAL_FAILURE(ReopenWithoutCompressedTextures());
    CRenderTexture* cpu = Texture(8, 4, ETextureFormat::DXT5, level);
    ASSERT_EQ(cpu->ReadLevel(0, read), ERenderResult::Ok);
    EXPECT_EQ(read, expected);
}

// A texture made with its levels' bytes holds what writing each level would have left, plain or
// compressed, whether the GPU or the layer decodes; the kinds whose levels are not all written
// from memory refuse bytes.
TEST_F(RenderDeviceFixture, ATextureMadeWithItsLevelsHoldsThemAsWritingEachLevelWould)
{
    const std::vector<uint32_t> level0 = {1, 2, 3, 4, 5, 6, 7, 8}, level1 = {0xFF00FF00u, 0x80402010u};
    // One pointer for each level, the largest first.
    const void* plainLevels[] = {level0.data(), level1.data()};
    CRenderTexture* plain = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 2, 2, 0, ETextureFormat::A8R8G8B8, EPool::Managed, &plain, plainLevels),
              ERenderResult::Ok);
    m_owned.push_back(plain);
    std::vector<uint32_t> read;
    ASSERT_EQ(plain->ReadLevel(0, read), ERenderResult::Ok);
    EXPECT_EQ(read, level0);
    ASSERT_EQ(plain->ReadLevel(1, read), ERenderResult::Ok);
    EXPECT_EQ(read, level1);

    std::vector<uint32_t> picture(32);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = (i % 8) < 4 ? 0xFFFF00FFu : 0x40000000u;
    const std::vector<uint8_t> dxt = EncodeDxtLevel(ETextureFormat::DXT5, 8, 4, picture.data());
    std::vector<uint32_t> expected(32);
    ASSERT_TRUE(DecodeDxtLevel(ETextureFormat::DXT5, 8, 4, dxt.data(), dxt.size(), expected.data()));
    const void* dxtLevels[] = {dxt.data()};
    for (const bool gpuDecodes : {true, false})
    {
        SCOPED_TRACE(gpuDecodes ? "the GPU decodes" : "the layer decodes");
        // Reopening also releases the textures made so far, plain and the first compressed one, so
        // the second pass builds its own on the new device.
        if (!gpuDecodes)
            ASSERT_NO_FATAL_FAILURE(ReopenWithoutCompressedTextures());
        CRenderTexture* compressed = nullptr;
        ASSERT_EQ(m_device->CreateTexture(8, 4, 1, 0, ETextureFormat::DXT5, EPool::Managed, &compressed, dxtLevels),
                  ERenderResult::Ok);
        m_owned.push_back(compressed);
        ASSERT_EQ(compressed->ReadLevel(0, read), ERenderResult::Ok);
        EXPECT_EQ(read, expected);
    }

    CRenderTexture* refused = nullptr;
    // The levels of a render target come from drawing, and automatic mipmaps are generated from
    // the first level. Both calls are refused, and the pointer stays null.
    EXPECT_EQ(m_device->CreateTexture(4, 2, 1, kUsageRenderTarget, ETextureFormat::A8R8G8B8, EPool::Default, &refused,
                                      plainLevels),
              ERenderResult::InvalidCall);
    EXPECT_EQ(m_device->CreateTexture(4, 2, 0, kUsageAutoGenMipmap, ETextureFormat::A8R8G8B8, EPool::Managed, &refused,
                                      plainLevels),
              ERenderResult::InvalidCall);
    EXPECT_EQ(refused, nullptr);
}

TEST_F(RenderDeviceFixture, ResetIsRefusedWhileDefaultPoolResourcesLive)
{
    CRenderTexture* target = nullptr;
    ASSERT_EQ(m_device->CreateTexture(16, 16, 1, kUsageRenderTarget, ETextureFormat::A8R8G8B8, EPool::Default, &target),
              ERenderResult::Ok);
    EXPECT_EQ(m_device->LiveDefaultPoolResources(), 1);
    // One live resource in the default pool is enough to refuse the reset. Releasing it is all
    // that is needed for the same call to succeed.
    EXPECT_EQ(m_device->Reset(Params()), ERenderResult::InvalidCall);
    target->Release();
    EXPECT_EQ(m_device->Reset(Params()), ERenderResult::Ok);
}

TEST_F(RenderDeviceFixture, HidingTheWindowLosesTheDeviceUntilItIsShownAndReset)
{
    ASSERT_EQ(m_device->Present(), ERenderResult::Ok);
    // While the window is hidden the device reports Lost, and even Reset answers DeviceLost.
    SetRenderTestWindowShown(m_window, false);
    EXPECT_EQ(m_device->Present(), ERenderResult::DeviceLost);
    EXPECT_TRUE(m_device->IsLost());
    EXPECT_EQ(m_device->TestCooperativeLevel(), ECooperativeLevel::Lost);
    EXPECT_EQ(m_device->Reset(Params()), ERenderResult::DeviceLost);
    SetRenderTestWindowShown(m_window, true);
    // Showing the window moves the state to NotReset, but presenting keeps failing until Reset has
    // succeeded.
    EXPECT_EQ(m_device->TestCooperativeLevel(), ECooperativeLevel::NotReset);
    EXPECT_EQ(m_device->Present(), ERenderResult::DeviceLost);
    ASSERT_EQ(m_device->Reset(Params()), ERenderResult::Ok);
    EXPECT_EQ(m_device->TestCooperativeLevel(), ECooperativeLevel::Ok);
    EXPECT_EQ(m_device->Present(), ERenderResult::Ok);
}

TEST_F(RenderDeviceFixture, APresentationChangedBehindTheDevicesBackLosesIt)
{
    ASSERT_EQ(m_device->Reset(Params(false)), ERenderResult::Ok);
    EXPECT_EQ(m_device->Present(), ERenderResult::Ok);
    // Takes the window out of full screen without telling the device, whose parameters still say
    // full screen. The next Present notices the mismatch and reports the loss.
    SetRenderTestWindowFullScreen(m_window, false);
    EXPECT_EQ(m_device->Present(), ERenderResult::DeviceLost);
    // The window is still visible, so the device can be reset at once and does not pass through
    // Lost.
    EXPECT_EQ(m_device->TestCooperativeLevel(), ECooperativeLevel::NotReset);
    ASSERT_EQ(m_device->Reset(Params(true)), ERenderResult::Ok);
    EXPECT_EQ(m_device->Present(), ERenderResult::Ok);
    // Forces the same lost state without touching the window.
    m_device->ForceDeviceLost();
    EXPECT_EQ(m_device->Present(), ERenderResult::DeviceLost);
    EXPECT_EQ(m_device->TestCooperativeLevel(), ECooperativeLevel::NotReset);
}

TEST_F(RenderDeviceFixture, MultisampledBackBufferResolvesAndUnofferedCountsAreRefused)
{
    const int offered = m_adapter->Caps().maxSamples;
    // The test needs an adapter that offers multisampling.
    ASSERT_GE(offered, 2);
    ASSERT_EQ(m_device->Reset(Params(true, offered)), ERenderResult::Ok);
    m_device->Clear(kClearTarget | kClearDepth, kClear, 1.0f, 0);
    // Reading the target gives one colour per pixel even though the back buffer holds several
    // samples. Index 100 is the pixel at x 36, y 1.
    EXPECT_EQ(Frame()[100], kClear);
    EXPECT_EQ(m_device->Reset(Params(true, offered + 1)), ERenderResult::InvalidCall);
    // No multisampling is asked for with 0, and a count of 1 is refused.
    EXPECT_EQ(m_device->Reset(Params(true, 1)), ERenderResult::InvalidCall);
}

TEST_F(RenderDeviceFixture, ScreenshotOfTheLastPresentedFrameIsAPng)
{
    m_device->Clear(kClearTarget, kClear, 1.0f, 0);
    // Marks the top left corner with a colour whose red, green and blue all differ. An image saved
    // upside down or with swapped channels would then fail the checks on its first and last
    // pixels.
    m_device->SetViewport({0, 0, 4, 4, 0.0f, 1.0f});
    m_device->Clear(kClearTarget, 0xFF2040C0, 1.0f, 0);
    ASSERT_EQ(m_device->Present(), ERenderResult::Ok);
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> shown;
    ASSERT_TRUE(m_device->ReadLastPresentedFrame(w, h, shown));
    TestSupport::CTempFolder folder;
    const std::string path = folder.Path() + "/shot.png";
    std::string error;
    ASSERT_TRUE(WritePngFile(path.c_str(), w, h, shown.data(), &error)) << error;
    const std::string bytes = TestSupport::ReadFile(path);
    uint32_t rw = 0, rh = 0;
    std::vector<uint32_t> read;
    ASSERT_TRUE(DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), rw, rh, read));
    EXPECT_EQ(rw, static_cast<uint32_t>(kWidth));
    EXPECT_EQ(rh, static_cast<uint32_t>(kHeight));
    EXPECT_EQ(read, shown);
    EXPECT_EQ(read[0], 0xFF2040C0u);
    EXPECT_EQ(read[kWidth * kHeight - 1], kClear);
    // The writer does not create missing folders; it reports failure.
    EXPECT_FALSE(WritePngFile((folder.Path() + "/missing/dir/shot.png").c_str(), w, h, shown.data(), &error));
}

TEST_F(RenderDeviceFixture, ProgramsOfOurOwnDrawWithTheSameClipConventions)
{
    // The source has no version line and calls FinishPosition without declaring it, so
    // CreateProgram has to supply what these sources leave out.
    const std::string vs = R"(
layout(location = 0) in vec3 a_Position;
uniform mat4 u_Matrix;
void main() { gl_Position = FinishPosition(u_Matrix * vec4(a_Position, 1.0)); }
)";
    const std::string fs = R"(
uniform vec4 u_Color;
out vec4 o_Color;
void main() { o_Color = u_Color; }
)";
    CRenderProgram* program = nullptr;
    std::string errors;
    ASSERT_EQ(m_device->CreateProgram(vs, fs, &program, &errors), ERenderResult::Ok) << errors;
    m_owned.push_back(program);
    // The failed call gets the same pointer, and the good program is used again below, so a
    // refused creation must not overwrite it.
    EXPECT_EQ(m_device->CreateProgram("broken", fs, &program, &errors), ERenderResult::InvalidCall);
    EXPECT_FALSE(errors.empty());

    m_device->Clear(kClearTarget | kClearDepth, kClear, 1.0f, 0);
    m_device->SetRenderState(ERenderState::CullMode, kCullNone);
    const TRenderMatrix identity = TRenderMatrix::Identity();
    ASSERT_TRUE(program->SetMatrices("u_Matrix", &identity, 1));
    const float green[4] = {0, 1, 0, 1};
    ASSERT_TRUE(program->SetFloats("u_Color", green, 4));
    // A name the program does not have is reported with false.
    EXPECT_FALSE(program->SetInt("u_Missing", 1));
    // Upper half of clip space: y above 0 is the top of the screen.
    Stream<TColorVertex>({{-1, 0, 0.5f, 0}, {1, 0, 0.5f, 0}, {-1, 1, 0.5f, 0}, {1, 1, 0.5f, 0}}, kVfXYZ | kVfDiffuse);
    // The program takes its positions from the current stream. Clip heights 0 to 1 land on rows 0
    // to 23, so row 5 turns green and row 40 keeps the clear colour.
    m_device->SetProgram(program);
    ASSERT_EQ(m_device->DrawPrimitive(EPrimitive::TriangleStrip, 0, 2), ERenderResult::Ok);
    auto frame = Frame();
    EXPECT_EQ(At(frame, 10, 5), 0xFF00FF00u);
    EXPECT_EQ(At(frame, 10, 40), kClear);
}
} // namespace
