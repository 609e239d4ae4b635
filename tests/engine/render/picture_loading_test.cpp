// Textures, sprites and materials through resources: PNG, SVG at the size a
// sprite description asks for, and the errors of a bad description.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/render/image_io.h"
#include "engine/render/material.h"
#include "engine/render/picture_cache.h"
#include "engine/render/render_registration.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace bloom {
namespace {

namespace fs = std::filesystem;

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

// Upper half red, lower half blue, 10 x 10 user units.
constexpr const char* kHalvesSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
    R"(<rect x="0" y="0" width="10" height="5" fill="#ff0000"/>)"
    R"(<rect x="0" y="5" width="10" height="5" fill="#0000ff"/></svg>)";

// Gives each test a fresh content folder with one SVG and one PNG in it and points the global
// content root there. The root in force before is kept and put back at the end, because later
// tests in the same process share that setting.
class PictureLoading : public ::testing::Test {
 protected:
  PictureLoading() : previousRoot_(Resources::ContentRoot()) {
    // One folder per process: CTest runs the tests of this suite side by side.
    root_ = fs::temp_directory_path() / ("bloom_picture_loading_" + std::to_string(::getpid()));
    // A process id can come round again, so whatever an earlier run left under this name is
    // removed before the folder is filled.
    fs::remove_all(root_);
    fs::create_directories(root_ / "Art");
    Resources::SetContentRoot(root_);
    RegisterRenderResources();
    Write("Art/halves.svg", kHalvesSvg);
    // Red with one blue pixel at the lower left, so a picture loaded upside down or mirrored would
    // show.
    PixelSurface png(3, 2, kRed);
    png.set(0, 0, kBlue);
    SavePngFile(png, (root_ / "Art/tile.png").string());
  }
  ~PictureLoading() override {
    Resources::SetContentRoot(previousRoot_);
    // With an error code a failing removal is ignored; the other overload would throw, and an
    // exception leaving a destructor ends the program.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next line loads it. It creates no folders, so the parent of the path has to exist
  // already.
  void Write(const char* path, const std::string& text) { std::ofstream(root_ / path) << text; }

  fs::path root_;
  fs::path previousRoot_;
};

TEST_F(PictureLoading, SpriteDescriptionDrawsTheSvgAtTheAskedSizeWithItsSettings) {
  Write("Art/ground.sprite.json",
        R"({"image": "Art/halves.svg", "width": 64, "height": 64, "pixelsPerUnit": 32,
            "pivot": [0, 0], "filter": "point", "wrap": "repeat", "extrude": 2})");
  auto sprite = Resources::Load<Sprite>("Art/ground");
  ASSERT_TRUE(sprite);
  const Texture& t = *sprite->texture();
  ASSERT_EQ(t.width(), 64);
  ASSERT_EQ(t.height(), 64);
  EXPECT_EQ(t.filter, FilterMode::Point);
  EXPECT_EQ(t.wrap, WrapMode::Repeat);
  EXPECT_EQ(t.GetPixel(10, 2), kBlue) << "row 0 is the bottom row";
  EXPECT_EQ(t.GetPixel(10, 60), kRed);
  // 64 pixels at 32 per unit make 2 units, and a pivot of (0, 0) puts the lower-left corner at the
  // sprite's own origin.
  EXPECT_EQ(sprite->localBounds(), (Rect{0, 0, 2, 2}));
  EXPECT_EQ(sprite->extrude(), 2);
}

TEST_F(PictureLoading, OneSideScalesTheSvgByItAndNoSideKeepsItsOwnSize) {
  // The picture is named without its extension here. It is as high as it is wide, so a width of 32
  // alone gives a height of 32 as well.
  Write("Art/small.sprite.json", R"({"image": "Art/halves", "width": 32})");
  auto small = Resources::Load<Sprite>("Art/small");
  ASSERT_TRUE(small);
  EXPECT_EQ(small->texture()->width(), 32);
  EXPECT_EQ(small->texture()->height(), 32);
  auto own = Resources::Load<Texture>("Art/halves");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->width(), 10);
}

TEST_F(PictureLoading, APlainPictureIsOneCentredSpriteOnTheSharedTexture) {
  auto sprite = Resources::Load<Sprite>("Art/tile");
  auto texture = Resources::Load<Texture>("Art/tile");
  ASSERT_TRUE(sprite && texture);
  // The pointers are compared, not the pixels: sprite and texture loads of one picture must hand
  // out the same object.
  EXPECT_EQ(sprite->texture(), texture);
  EXPECT_EQ(sprite->rect(), (Rect{0, 0, 3, 2}));
  EXPECT_EQ(sprite->pivot(), (Vec2{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100);
  EXPECT_EQ(texture->GetPixel(0, 0), kBlue);
  EXPECT_EQ(texture->GetPixel(2, 1), kRed);
}

TEST_F(PictureLoading, BadFieldsAreReportedByFileAndFieldAndTheDefaultsStay) {
  Write("Art/bad.sprite.json",
        R"({"image": "Art/tile", "pixelsPerUnit": "many", "filter": "fuzzy", "rect": [0, 0, 50, 50]})");
  // Three fields are wrong in different ways: a word where a number belongs, an unknown filter
  // name, and a 50 x 50 rectangle on a 3 x 2 picture. Each is reported once, and the sprite still
  // loads with defaults in their place.
  LogCapture log;
  auto sprite = Resources::Load<Sprite>("Art/bad");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(log.Count(LogLevel::Error, "bad.sprite.json: setting 'pixelsPerUnit'"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "bad.sprite.json: setting 'filter'"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "bad.sprite.json: setting 'rect'"), 1);
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100);
  EXPECT_EQ(sprite->texture()->filter, FilterMode::Bilinear);
  EXPECT_EQ(sprite->rect(), (Rect{0, 0, 3, 2}));
}

TEST_F(PictureLoading, DescriptionsWithoutAPictureGiveNoSprite) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"noimage", R"({"width": 4})", "setting 'image'"},
      {"missing", R"({"image": "Art/nothing"})", "no picture 'Art/nothing'"},
      {"broken", R"({"image": )", "broken.sprite.json: malformed JSON"},
      {"list", R"([1])", "one JSON object"},
      {"escape", R"({"image": "../outside.png"})", "refused"},
  };
  for (const Case& c : cases) {
    Write((std::string("Art/") + c.name + ".sprite.json").c_str(), c.text);
    // A capture for each case keeps a message of one description from satisfying the check of the
    // next. The names differ as well, so no case meets the result of another.
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Sprite>(std::string("Art/") + c.name)) << c.name;
    EXPECT_TRUE(log.Contains(c.message)) << c.name;
  }
}

TEST_F(PictureLoading, AFailedPictureIsNotDecodedAgainUntilItsFileChanges) {
  // A picture that decodes and fails: a PNG signature over garbage.
  Write("Art/bad.png", "\x89PNG\r\n\x1a\n but nothing of a picture follows");
  Write("Art/bad.sprite.json", R"({"image": "Art/bad", "width": 4})");
  LogCapture log;
  for (int copy = 0; copy < 10; ++copy) {
    EXPECT_FALSE(Resources::Load<Texture>("Art/bad"));
    EXPECT_FALSE(Resources::Load<Sprite>("Art/bad"));
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "Could not load PNG"), 1);
  // Ten rounds of two loads ask for the picture 20 times. The first one decodes it and fails,
  // which leaves 19 refusals; the sprite's request for width 4 shares the failure of the plain
  // texture.
  EXPECT_EQ(log.Count(LogLevel::Error, "not decoded again"), 19);

  PixelSurface good(2, 2, kRed);
  // The resource cache is deliberately not cleared here, so the rewritten file alone has to lift
  // the remembered failure.
  ASSERT_TRUE(SavePngFile(good, (root_ / "Art/bad.png").string()));
  auto texture = Resources::Load<Texture>("Art/bad");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 2);
}

// Drawn SVGs kept in a cache folder of this test's own.
class PictureCacheTest : public PictureLoading {
 protected:
  PictureCacheTest() {
    // The base constructor has already made root_, so the cache folder can be placed inside it.
    // Clearing the loaded resources keeps a texture held in memory from answering before the
    // picture cache is asked.
    SetPictureCacheFolder(root_ / "cache");
    Resources::ClearCache();
  }
  ~PictureCacheTest() override {
    // This destructor runs before the base one, so the cache setting stops naming the folder
    // before that folder is deleted.
    SetPictureCacheFolder({});
    Resources::ClearCache();
  }

  // Dropping the loaded resources imitates a new start within one process: the load has to go to
  // the disk again, to the cached entry or to the picture itself.
  std::shared_ptr<Texture> LoadAfresh(const char* path) {
    Resources::ClearCache();
    return Resources::Load<Texture>(path);
  }
  // Reads the whole file unchanged, in binary mode. A file that cannot be opened comes back as an
  // empty vector.
  std::vector<std::uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(PictureCacheTest, ASecondStartTakesTheDrawnPictureFromTheCache) {
  const std::vector<std::uint8_t> svg = Bytes(root_ / "Art/halves.svg");
  const PixelSurface drawn = LoadSvgFile((root_ / "Art/halves.svg").string(), 0, 0);
  auto first = LoadAfresh("Art/halves");
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->surface() == drawn);
  const fs::path entry = CachedPicturePath(svg, 0, 0);
  ASSERT_TRUE(fs::exists(entry));
  // The entry is what a second load reads: a picture kept there under the
  // same key comes back as it is.
  PixelSurface marked = drawn;
  // No drawing of the SVG gives a pixel of 1, 2, 3, 4, so finding it after the second load proves
  // that the entry was read and the SVG was not drawn again.
  marked.set(0, 0, {1, 2, 3, 4});
  CachePicture(svg, 0, 0, marked);
  auto second = LoadAfresh("Art/halves");
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->surface() == marked);
  // Another size, or changed file bytes, is another entry: never the old picture.
  ASSERT_FALSE(FindCachedPicture(svg, 20, 20));
  // A line break after the closing tag changes the file's bytes but not its picture. The load must
  // therefore match the plain drawing, not the marked entry kept for the old bytes.
  Write("Art/halves.svg", std::string(kHalvesSvg) + "\n");
  auto changed = LoadAfresh("Art/halves");
  ASSERT_TRUE(changed);
  EXPECT_TRUE(changed->surface() == drawn);
}

TEST_F(PictureCacheTest, ABadEntryIsIgnoredAndWrittenAgain) {
  const std::vector<std::uint8_t> svg = Bytes(root_ / "Art/halves.svg");
  const PixelSurface drawn = LoadSvgFile((root_ / "Art/halves.svg").string(), 0, 0);
  ASSERT_TRUE(LoadAfresh("Art/halves"));
  const fs::path entry = CachedPicturePath(svg, 0, 0);
  const std::vector<std::uint8_t> good = Bytes(entry);
  // The changes below need a byte 20 and at least 7 bytes to cut off, so a tiny entry would make
  // them meaningless.
  ASSERT_GT(good.size(), 48u);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> flippedPixel = good, flippedHeader = good, longer = good;
  flippedPixel.back() ^= 1;
  flippedHeader[20] ^= 1;  // part of the source's length
  longer.push_back(0);
  const std::vector<Case> cases = {
      {"empty", {}},
      {"cut short", {good.begin(), good.end() - 7}},
      {"one pixel changed", flippedPixel},
      {"header changed", flippedHeader},
      {"longer than its header says", longer},
      {"not an entry", std::vector<std::uint8_t>(good.size(), 'x')},
  };
  for (const Case& c : cases) {
    // Truncating matters for the shorter cases, which would otherwise keep the tail of the good
    // entry. The temporary stream closes before the entry is looked up.
    std::ofstream(entry, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    EXPECT_FALSE(FindCachedPicture(svg, 0, 0)) << c.what;
    auto loaded = LoadAfresh("Art/halves");
    ASSERT_TRUE(loaded) << c.what;
    EXPECT_TRUE(loaded->surface() == drawn) << c.what;
    // The rewritten entry must equal the first one byte for byte, so writing the same picture
    // under the same key has to give the same file each time.
    EXPECT_EQ(Bytes(entry), good) << c.what << ": the entry is written again";
  }
}

TEST_F(PictureCacheTest, AFolderThatCannotBeWrittenStillGivesThePicture) {
  // A plain file takes the name the fixture chose for the cache folder, so no entry can be stored
  // beneath it, while loading must still succeed.
  std::ofstream(root_ / "cache") << "a file where the folder should be";
  LogCapture quiet;
  auto loaded = LoadAfresh("Art/halves");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->width(), 10);
}

TEST_F(PictureLoading, MaterialDescriptionNamesItsShaderTextureAndColour) {
  fs::create_directories(root_ / "Materials");
  Write("Materials/tinted.material.json",
        R"({"shader": "Krumel2D/ModifierShader", "mainTexture": "Art/tile", "color": [1, 0.5, 0, 1]})");
  auto material = Resources::Load<Material>("Materials/tinted");
  ASSERT_TRUE(material);
  ASSERT_TRUE(material->shader());
  EXPECT_EQ(material->shader()->op(), RasterOp::Stamp);
  // The material holds the very texture object that a direct load of the same name returns.
  EXPECT_EQ(material->mainTexture, Resources::Load<Texture>("Art/tile"));
  EXPECT_EQ(material->color, (Color{1, 0.5f, 0, 1}));
}

TEST(RenderComponents, AreRegisteredByTheirContentNames) {
  RegisterRenderComponents();
  for (const char* name : {"Camera", "SpriteRenderer", "MeshFilter", "MeshRenderer"})
    EXPECT_TRUE(ComponentRegistry::Get().Has(name)) << name;
}

}  // namespace
}  // namespace bloom
