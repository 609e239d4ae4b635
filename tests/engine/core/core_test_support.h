#pragma once
// Helpers shared by the core tests: an engine per test, a journal of hook
// calls written by a probe component, a few registered test kinds and a
// throwaway content folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"

namespace bloom::test {

// Every hook call of every probe, as "label:Hook", in call order.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> events;
  return events;
}

class Probe;
struct ProbeHooks {
  using Action = std::function<void(Probe&)>;
  Action awake = nullptr, enable = nullptr, start = nullptr, update = nullptr, disable = nullptr,
         destroy = nullptr;
};

// Writes each hook call to the journal and runs an optional action after it.
class Probe : public Component {
 public:
  explicit Probe(std::string label = "probe", ProbeHooks hooks = {})
      : label(std::move(label)), hooks(std::move(hooks)) {}
  std::string label;
  ProbeHooks hooks;

  void Awake() override { Record("Awake", hooks.awake); }
  void OnEnable() override { Record("OnEnable", hooks.enable); }
  void Start() override { Record("Start", hooks.start); }
  void Update() override { Record("Update", hooks.update); }
  void OnDisable() override { Record("OnDisable", hooks.disable); }
  void OnDestroy() override { Record("OnDestroy", hooks.destroy); }
  void Reflect(Reflector& r) override { r("label", label); }
  // Called by name through delayed calls.
  void Ping() { Journal().push_back(label + ":Ping"); }

 private:
  void Record(const char* hook, const std::function<void(Probe&)>& action) {
    Journal().push_back(label + ":" + hook);
    if (action) action(*this);
  }
};

// A stand-in for a physics body: a few number and flag settings.
class Body : public Component {
 public:
  float mass = 1;
  float linearDrag = 0;
  float gravityScale = 1;
  bool fixedRotation = false;
  bool isKinematic = false;
  void Reflect(Reflector& r) override {
    r("mass", mass);
    r("linearDrag", linearDrag);
    r("gravityScale", gravityScale);
    r("fixedRotation", fixedRotation);
    r("isKinematic", isKinematic);
  }
};

enum class Mode { close, leafs, flowers };

// One setting of every built-in kind, references included.
class Linker : public Component {
 public:
  int count = 3;
  float ratio = 0.5f;
  bool flag = false;
  std::string text = "none";
  Mode mode = Mode::close;
  Vec2 offset{1, 2};
  Vec3 point{0, 0, 0};
  Color tint = Color::White();
  std::vector<float> weights;
  Handle<GameObject> target;
  Handle<Body> body;
  std::vector<Handle<GameObject>> targets;
  void Reflect(Reflector& r) override {
    r("count", count);
    r("ratio", ratio);
    r("flag", flag);
    r("text", text);
    r("mode", mode);
    r("offset", offset);
    r("point", point);
    r("tint", tint);
    r("weights", weights);
    r("target", target);
    r("body", body);
    r("targets", targets);
  }
};

inline void RegisterTestKinds() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& registry = ComponentRegistry::Get();
  registry.Register<Probe>("Probe");
  registry.Register<Body>("Body");
  registry.Register<Linker>("Linker");
  registry.RegisterMethod<Probe>("Ping", &Probe::Ping);
}

// A content folder of its own for one test; the previous root comes back after.
class TempContent {
 public:
  TempContent() : previous_(Resources::ContentRoot()) {
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("bloom-core-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    Resources::SetContentRoot(root_);
  }
  ~TempContent() {
    Resources::SetContentRoot(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  // Writes a file under the folder (relative path with extension).
  void Write(const std::string& relative, const std::string& text) const {
    std::filesystem::path file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    Resources::ClearCache();
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path root_;
};

class EngineTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  EngineTest() {
    RegisterTestKinds();
    Journal().clear();
  }
  void RunFrames(int count = 1) {
    for (int i = 0; i < count; ++i) engine.Frame(kFrame);
  }
  Scene& scene() { return engine.activeScene(); }
  // A new object with one probe; returns the probe.
  Probe* MakeProbe(const std::string& label, ProbeHooks hooks = {}, GameObject* parent = nullptr) {
    return scene().CreateObject(label, parent)->AddComponent<Probe>(label, std::move(hooks));
  }
  // Journal entries since the last call.
  std::vector<std::string> TakeJournal() {
    std::vector<std::string> out = std::move(Journal());
    Journal().clear();
    return out;
  }

  Engine engine;
};

}  // namespace bloom::test
