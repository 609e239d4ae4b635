// Searches by tag and by component kind: active objects only, in hierarchy
// order, the active scene before the persistent one.

#include <gmock/gmock.h>

#include "engine/core/scene.h"
#include "tests/engine/core/core_test_support.h"

namespace bloom::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds small object trees in the fixture's scene and checks what the engine's searches return
// and in which order. The tests use matchers that compare whole lists, so an extra, missing or
// misplaced result fails them. Tag searches depend on an object being active together with all its
// parents, while searches by kind also need the component itself to be enabled. Lookups on a
// single object follow the order in which its components were added.
class SpecialProbe : public Probe {};

class FindTest : public EngineTest {
 protected:
  GameObject* Make(const char* name, GameObject* parent = nullptr, const char* tag = "Water") {
    GameObject* o = scene().CreateObject(name, parent);
    o->SetTag(tag);
    return o;
  }
};

TEST_F(FindTest, ObjectsWithTagAreActiveOnesInHierarchyOrder) {
  GameObject* a = Make("A");
  GameObject* a1 = Make("A1", a);
  Make("A2", a)->SetActive(false);
  GameObject* hidden = Make("Hidden");
  Make("UnderHidden", hidden);
  hidden->SetActive(false);
  GameObject* b = Make("B", nullptr, "Ground");
  GameObject* b1 = Make("B1", b);
  GameObject* kept = Make("Kept");
  engine.DontDestroyOnLoad(*kept);
  GameObject* a3 = Make("A3", a);  // made last, still listed under its parent

  // B is tagged Ground, yet its child B1 is still searched and found. UnderHidden is left out
  // although only its parent was switched off. Kept comes last because it now sits in the
  // persistent scene.
  EXPECT_THAT(engine.FindObjectsWithTag("Water"), ElementsAre(a, a1, a3, b1, kept));
  EXPECT_THAT(engine.FindObjectsWithTag("Ground"), ElementsAre(b));
  EXPECT_THAT(engine.FindObjectsWithTag("Fire"), IsEmpty());
  EXPECT_TRUE(a1->CompareTag("Water"));
}

TEST_F(FindTest, ObjectsOfTypeAreEnabledComponentsOfTheKindOrDerivedOnActiveObjects) {
  Probe* first = MakeProbe("First");
  GameObject* holder = scene().CreateObject("Holder");
  // Added before the plain Probe, so GetComponent<Probe> returns this derived one, while
  // GetComponentExact skips it and finds the second.
  auto* special = holder->AddComponent<SpecialProbe>();
  auto* second = holder->AddComponent<Probe>();
  MakeProbe("Disabled")->SetEnabled(false);
  MakeProbe("Asleep")->gameObject().SetActive(false);
  Probe* nested = MakeProbe("Nested", {}, holder);
  holder->AddComponent<Body>();

  EXPECT_THAT(engine.FindObjectsOfType<Probe>(), ElementsAre(first, special, second, nested));
  EXPECT_THAT(engine.FindObjectsOfType<SpecialProbe>(), ElementsAre(special));
  EXPECT_EQ(engine.FindObjectOfType<Probe>(), first);
  EXPECT_EQ(holder->GetComponent<Probe>(), special);
  EXPECT_EQ(holder->GetComponentExact<Probe>(), second);
  EXPECT_THAT(holder->GetComponents<Probe>(), ElementsAre(special, second));
  // Nested has no Body of its own, so the lookup climbs to Holder.
  EXPECT_EQ(nested->gameObject().GetComponentInParent<Body>(), holder->GetComponent<Body>());
}

}  // namespace
}  // namespace bloom::test
