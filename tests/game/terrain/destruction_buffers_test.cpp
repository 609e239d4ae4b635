// The manager and its pooled render buffers: names and places, reuse within
// and across frames, retirement after the idle time, the state of a buffer
// after its pass, and a second manager.

#include <algorithm>
#include <string>
#include <tuple>

#include "engine/render/camera.h"
#include "game/terrain/destruction2d_buffer.h"
#include "game/terrain/destruction2d_layer.h"
#include "game/terrain/destruction2d_manager.h"
#include "tests/game/terrain/terrain_test_support.h"

namespace terraintest {
namespace {

using game::Destruction2D;
using game::Destruction2DBuffer;
using game::Destruction2DManager;

// The pictures are half a unit wide, so the objects span -0.25 to 0.25 and 2.75 to 3.25. A request
// binds a pooled buffer at once, and the next frame draws its pass and frees it, so the tests look
// at buffers both before and after that frame.
class BufferTest : public TerrainTest {
 protected:
  // Two destructibles side by side, set up (their first passes drawn).
  void MakeTwo() {
    first = Destructible("First", SolidPicture(50), {0, 0});
    second = Destructible("Second", SolidPicture(50), {3, 0});
    Frames(1);
  }
  // A band through both objects.
  static game::Polygon2D BandThroughBoth() { return Box(-1, -0.05, 4, 0.05); }

  // Both stay null until MakeTwo has run.
  Destruction2D* first = nullptr;
  Destruction2D* second = nullptr;
};

TEST_F(BufferTest, PooledBuffersAreNamedByTheRunningCountAndPlacedByTheirSlot) {
  // The count goes on from earlier tests, so it is compared as a difference and not with a fixed
  // number.
  const int before = Destruction2DBuffer::count();
  MakeTwo();
  ASSERT_EQ(Destruction2DBuffer::count(), before + 2) << "one buffer per object in the first frame";
  const std::vector<Destruction2DBuffer*> buffers = Destruction2DBuffer::GetList();
  ASSERT_EQ(buffers.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const bloom::GameObject& o = buffers[i]->gameObject();
    // With a count of 5 beforehand the names are "Buffer (6)" and "Buffer (7)".
    EXPECT_EQ(o.name(), "Buffer (" + std::to_string(before + i + 1) + ")");
    // Slots lie 200 units apart: slot 0 at x = 0, slot 1 at x = 200.
    EXPECT_EQ(o.transform().position(), bloom::Vec3(200.0f * i, 0, -1000));
    EXPECT_EQ(buffers[i]->slot, i);
    ASSERT_NE(o.parent(), nullptr);
    EXPECT_EQ(o.parent()->name(), "Destruction 2D Manager");
    EXPECT_EQ(o.parent()->GetComponent<Destruction2DManager>(), Destruction2DManager::instance());
  }
}

TEST_F(BufferTest, TwoObjectsInOneFrameTakeTwoBuffersAndOneObjectHitTwiceTakesOne) {
  MakeTwo();
  const int count = Destruction2DBuffer::count();
  Destruction2D::DestroyByPolygonAll(BandThroughBoth(), game::Destruction2DLayer::Create());
  // The second band overlaps the top edges at 0.25. Each object now has two requests in the same
  // frame and must keep the buffer it already holds.
  Destruction2D::DestroyByPolygonAll(Box(-1, 0.2, 4, 0.3), game::Destruction2DLayer::Create());
  std::vector<const Destruction2D*> bound;
  for (const Destruction2DBuffer* b : Destruction2DBuffer::GetList()) bound.push_back(b->destructible.get());
  // The comparison checks three things at once: the number of buffers, their order, and that
  // neither is free.
  EXPECT_EQ(bound, (std::vector<const Destruction2D*>{first, second}));
  Frames(1);
  EXPECT_EQ(Destruction2DBuffer::count(), count) << "the free buffers were reused";
  // Sharing a buffer loses no cut: each object has a mesh for either band.
  for (const Destruction2D* d : {first, second}) EXPECT_EQ(d->eraseMeshes.size(), 2u);
}

TEST_F(BufferTest, AfterItsPassABufferIsFreeWithItsCameraOffAndReset) {
  MakeTwo();
  first->DestroyByPolygon(BandThroughBoth());
  // Read before the frame, because the binding is made by the request and undone by the pass.
  Destruction2DBuffer* buffer = Destruction2DBuffer::GetList().front();
  ASSERT_EQ(buffer->destructible.get(), first);
  EXPECT_TRUE(buffer->renderCamera->enabled());
  EXPECT_EQ(buffer->renderCamera->targetTexture, first->renderTexture);
  // 50 pixels are 0.5 units high, and the orthographic size is half of that.
  EXPECT_FLOAT_EQ(buffer->renderCamera->orthographicSize, 0.25f) << "half the picture's height";
  Frames(1);
  EXPECT_FALSE(buffer->destructible);
  EXPECT_FALSE(buffer->renderCamera->enabled());
  // A free buffer must not keep pointing at the object's texture.
  EXPECT_EQ(buffer->renderCamera->targetTexture, nullptr);
  EXPECT_EQ(buffer->renderCamera->orthographicSize, 1);
}

TEST_F(BufferTest, FreeBuffersRetireAfterTheIdleTimeAndTheCountGoesOn) {
  MakeTwo();
  const int count = Destruction2DBuffer::count();
  // The waits of 0.9 and then 1.1 in total lie on either side of the default idle time.
  AdvanceRealTime(0.9);
  Frames(1);
  EXPECT_EQ(Destruction2DBuffer::GetList().size(), 2u) << "not idle long enough";
  AdvanceRealTime(0.2);
  // Retirement happens while a frame runs, so advancing the clock alone would not empty the list.
  Frames(1);
  EXPECT_TRUE(Destruction2DBuffer::GetList().empty());
  EXPECT_EQ(Destruction2DBuffer::count(), count);

  // With the pool empty, the request itself has to make a new buffer.
  first->DestroyByPolygon(BandThroughBoth());
  ASSERT_EQ(Destruction2DBuffer::GetList().size(), 1u);
  const bloom::GameObject& fresh = Destruction2DBuffer::GetList().front()->gameObject();
  EXPECT_EQ(fresh.name(), "Buffer (" + std::to_string(count + 1) + ")");
  // Names and slots are counted apart: the name takes the next number, while the place returns to
  // slot 0.
  EXPECT_EQ(fresh.transform().position(), bloom::Vec3(0, 0, -1000)) << "the first slot is free again";
}

TEST_F(BufferTest, TheManagersIdleTimeGoesIntoNewBuffers) {
  // The manager has to exist and hold its setting before MakeTwo creates buffers, since they take
  // the idle time over when they are made.
  Destruction2DManager::Initialize();
  Destruction2DManager::instance()->bufferMaxIdle = 5;
  MakeTwo();
  for (const Destruction2DBuffer* b : Destruction2DBuffer::GetList()) EXPECT_EQ(b->idleTime, 5);
  // Two seconds would retire buffers with the default time, as the test above shows, but not with
  // 5.
  AdvanceRealTime(2);
  Frames(1);
  EXPECT_EQ(Destruction2DBuffer::GetList().size(), 2u);
}

TEST_F(BufferTest, ASecondManagerLogsAndRemovesItself) {
  MakeTwo();
  Destruction2DManager* inUse = Destruction2DManager::instance();
  ASSERT_NE(inUse, nullptr);
  bloom::LogCapture log;
  bloom::GameObject* other = scene().CreateObject("Another manager");
  other->AddComponent<Destruction2DManager>();
  Frames(1);
  EXPECT_EQ(log.Count(bloom::LogLevel::Error, "Destruction2D: Multiple Managers Detected!"), 1);
  // The component is removed, while its game object stays and can still be asked.
  EXPECT_EQ(other->GetComponent<Destruction2DManager>(), nullptr);
  EXPECT_EQ(Destruction2DManager::instance(), inUse);
}

// Both static views, the instance and the buffer list, must be emptied with the manager, or the
// next destructible would go on with objects that are gone.
TEST_F(BufferTest, AManagerRemovedWithItsSceneIsReplacedByTheNextDestructible) {
  MakeTwo();
  bloom::GameObject* managerObject = &Destruction2DManager::instance()->gameObject();
  bloom::Destroy(managerObject);
  Frames(1);
  EXPECT_EQ(Destruction2DManager::instance(), nullptr);
  EXPECT_TRUE(Destruction2DBuffer::GetList().empty()) << "the buffers went with it";
  Destruction2D* later = Destructible("Later", SolidPicture(50), {6, 0});
  Frames(1);
  ASSERT_NE(Destruction2DManager::instance(), nullptr);
  EXPECT_TRUE(later->initialized);
}

// Compares the same cut made before and after 10000 further buffers. Pixels and place must be
// equal; the running number in the name is what may differ.
TEST_F(BufferTest, TheTenThousandthBufferCutsExactlyAsTheFirst) {
  // The uneven pattern of holes makes a shift by a pixel visible, which a solid picture would hide
  // inside its edges.
  const auto picture = MakePicture(120, 90, [](int x, int y) { return (x * 7 + y * 3) % 97 > 5; });
  // A new object cut once by a slanted band; what its buffer and output were.
  auto cutOnce = [&](const std::string& name) {
    Destruction2D* d = Destructible(name, picture, {0.3f, 0.1f});
    Frames(1);
    d->DestroyByPolygon(Points({{-0.5f, -0.6f}, {-0.35f, -0.62f}, {0.9f, 0.7f}, {0.75f, 0.72f}}));
    const Destruction2DBuffer* buffer = Destruction2DBuffer::GetList().front();
    // The name and place are copied out, as the buffer is removed before they are compared.
    const std::string bufferName = buffer->gameObject().name();
    const bloom::Vec3 place = buffer->gameObject().transform().position();
    Frames(1);
    // A copy of the pixels, since the object is destroyed on the next line.
    bloom::PixelSurface pixels = d->outputTexture->surface();
    bloom::DestroyImmediate(&d->gameObject());
    return std::make_tuple(pixels, bufferName, place);
  };
  auto removeAllBuffers = [] {
    for (Destruction2DBuffer* b : Destruction2DBuffer::GetList()) bloom::DestroyImmediate(&b->gameObject());
  };
  const auto [firstPixels, firstName, firstPlace] = cutOnce("First");
  removeAllBuffers();
  const int made = Destruction2DBuffer::count() + 10000;
  // Each buffer is removed before the next is made, so the loop raises the count without filling
  // further slots.
  while (Destruction2DBuffer::count() < made) {
    Destruction2DManager::CreateBuffer();
    removeAllBuffers();
  }
  const auto [laterPixels, laterName, laterPlace] = cutOnce("Later");
  // The object uses one buffer for its first pass and its cut, so the number rises by one.
  EXPECT_EQ(laterName, "Buffer (" + std::to_string(made + 1) + ")") << "the count goes on";
  EXPECT_EQ(laterPlace, firstPlace) << "the first slot again";
  EXPECT_TRUE(laterPixels == firstPixels);
  const auto opaque = [](const bloom::PixelSurface& s) {
    return std::count_if(s.pixels().begin(), s.pixels().end(), [](bloom::Rgba8 p) { return p.a >= 128; });
  };
  // Guards the comparison above: two pictures that were both left uncut would be equal too. At
  // least 500 pixels must have gone.
  EXPECT_LT(opaque(firstPixels) + 500, opaque(picture->surface())) << "the cut erased";
}

}  // namespace
}  // namespace terraintest
