// Printed settings: floats print as the shortest decimal that reads back as
// the same float, so `--dump-scene` shows 0.3 and not 0.30000001192092896.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/reflect.h"

namespace bloom {
namespace {

template <class T>
nlohmann::json Saved(const T& v) {
  nlohmann::json out;
  FieldTraits<T>::Save(v, out);
  return out;
}

TEST(ReflectPrint, FloatsPrintShortAndReadBackExactly) {
  const float cases[] = {0.1f,
                         0.3f,
                         0.722f,
                         1.0f / 3.0f,
                         1e-7f,
                         123456.78f,
                         -2.5f,
                         0.0f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min()};
  for (float v : cases) {
    const nlohmann::json j = Saved(v);
    EXPECT_EQ(j.get<float>(), v) << j.dump();
    EXPECT_LE(j.dump().size(), 16u) << j.dump();
  }
  EXPECT_EQ(Saved(0.3f).dump(), "0.3");
  EXPECT_EQ(Saved(Vec2{0.1f, 0.2f}).dump(), "[0.1,0.2]");
}

}  // namespace
}  // namespace bloom
