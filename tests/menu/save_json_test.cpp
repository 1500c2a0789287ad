// The JSON form of a save: exact in both directions, strict about what it takes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "menu/save_codec.h"
#include "menu/save_json.h"
#include "save_fixtures.h"

namespace kubrelo {
namespace {

using Json = nlohmann::ordered_json;

// Each call reads and parses the file afresh, so a test can erase or overwrite members without
// changing what the next caller gets. An unreadable file throws from FileText with its path in the
// message.
Json Fixture(const char* name) {
  return Json::parse(FileText(FixturePath(name)));
}

// Uses EXPECT because ASSERT returns without a value and so works only in void functions. A
// refused JSON marks the test as failed, with the reader's reason, but the caller still goes on
// with whatever the Save holds.
Save MustRead(const Json& json) {
  Save save;
  std::string error;
  EXPECT_TRUE(SaveFromJson(json, &save, &error)) << error;
  return save;
}

TEST(SaveJsonTest, TheReferenceJsonWritesTheReferenceFile) {
  EXPECT_EQ(EncodeSave(MustRead(Fixture("reset.json"))), FileBytes(FixturePath("reset.save")));
  EXPECT_EQ(EncodeSave(MustRead(Fixture("played.json"))), FileBytes(FixturePath("played.save")));
}

TEST(SaveJsonTest, WithoutCapacityAndVersionTheListIsAsIfBuiltByAppending) {
  Json json = Fixture("reset.json");
  // With both members gone the encoded bytes must still equal the reference file, so the derived
  // capacity and version have to match the stored ones exactly.
  json.erase("skinListCapacity");
  json.erase("skinListVersion");
  EXPECT_EQ(EncodeSave(MustRead(json)), FileBytes(FixturePath("reset.save")));

  // Json::array() is spelled out because an empty brace list would not make an array.
  json["isHaveSkinList"] = Json::array();
  Save empty = MustRead(json);
  EXPECT_EQ(empty.isHaveSkinList->capacity(), 0) << "a list never appended to";
  EXPECT_EQ(empty.isHaveSkinList->version(), 0);

  // The capacity is still left out here and is derived: five entries give 8, not 5, so it is not
  // simply the count. The version is taken as given.
  json["isHaveSkinList"] = {true, false, true, true, false};
  json["skinListVersion"] = 12;
  Save five = MustRead(json);
  EXPECT_EQ(five.isHaveSkinList->capacity(), 8);
  EXPECT_EQ(five.isHaveSkinList->version(), 12);
  EXPECT_EQ(five.isHaveSkinList->Entries(), (std::vector<bool>{true, false, true, true, false}));
}

TEST(SaveJsonTest, RefusesAnythingButTheMembersOfSaveWithTheirTypes) {
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    const char* message;
  };
  // Numbers just past a limit: 2147483648 and -2147483649 are one step outside the 32-bit range,
  // and 1e39 is a valid double above the largest float, about 3.4e38. 1 << 30 does fit an int, so
  // only a bound on the capacity itself can refuse it.
  const Case cases[] = {
      {"not an object", [](Json& j) { j = Json::array(); }, "one JSON object"},
      {"a member missing", [](Json& j) { j.erase("loginMonth"); },
       "member 'loginMonth' is missing"},
      {"an unknown key", [](Json& j) { j["currency2"] = 1; }, "'currency2' is not a member"},
      {"an integer too big", [](Json& j) { j["currency0"] = 2147483648LL; },
       "'currency0' must be a 32-bit"},
      {"an integer too small", [](Json& j) { j["currency0"] = -2147483649LL; },
       "'currency0' must be a 32-bit"},
      {"a fraction", [](Json& j) { j["skinNum"] = 1.5; }, "'skinNum' must be a 32-bit"},
      {"a flag as 1", [](Json& j) { j["isSetAlarm"] = 1; }, "'isSetAlarm' must be true or false"},
      {"a volume as text", [](Json& j) { j["fxVol"] = "loud"; }, "'fxVol' must be a number"},
      {"a volume past float", [](Json& j) { j["bgmVol"] = 1e39; },
       "'bgmVol' must be a number within"},
      {"a list of numbers", [](Json& j) { j["isHaveSkinList"][3] = 0; },
       "entry 3 of 'isHaveSkinList'"},
      {"a list as an object", [](Json& j) { j["isHaveSkinList"] = Json::object(); },
       "must be an array"},
      {"a capacity below the count", [](Json& j) { j["skinListCapacity"] = 24; },
       "'skinListCapacity' must be"},
      {"a huge capacity", [](Json& j) { j["skinListCapacity"] = 1 << 30; },
       "'skinListCapacity' must be"},
      {"a version too big", [](Json& j) { j["skinListVersion"] = 1LL << 32; },
       "'skinListVersion' must be"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the changes from piling up, so the expected message belongs
    // to this one change.
    Json json = Fixture("played.json");
    c.change(json);
    Save save;
    std::string error;
    EXPECT_FALSE(SaveFromJson(json, &save, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

TEST(SaveJsonTest, VolumesAreShownShortAndReadBackToTheSameFloat) {
  EXPECT_EQ(FloatToJson(0.8f).dump(), "0.8");
  EXPECT_EQ(FloatToJson(0.5f).dump(), "0.5");
  // Eight digits are needed: 0.3333333 would read back as the float just below.
  EXPECT_EQ(FloatToJson(1.0f / 3.0f).dump(), "0.33333334");
  // JSON has no number for NaN or infinity, so these are written as strings.
  EXPECT_EQ(FloatToJson(NAN), "NaN");
  EXPECT_EQ(FloatToJson(-INFINITY), "-Infinity");

  // Through the text, as the save tool does: every float comes back bit for bit.
  std::mt19937 rng(7);
  // The edges of the format: both zeros, the smallest and largest subnormals (1e-45f and
  // 1.1754942e-38f), the largest finite values and the infinities.
  std::vector<float> values = {0.0f,           -0.0f,    1.0f,          0.1f,
                               0.7f,           1e-45f,   3.4028235e38f, -3.4028235e38f,
                               1.1754942e-38f, INFINITY, -INFINITY};
  for (int i = 0; i < 20000; ++i) {
    values.push_back(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
    // Random bit patterns reach every exponent, and NaNs too, which the draw from 0 to 1 above
    // cannot.
    values.push_back(std::bit_cast<float>(static_cast<uint32_t>(rng())));
  }
  // Every kind of NaN keeps its bits: sign, quiet or signalling, payload.
  for (uint32_t bits :
       {0x7FC00000u, 0xFFC00000u, 0x7FC00001u, 0x7F800001u, 0xFFFFFFFFu, 0x7FBFFFFFu})
    values.push_back(std::bit_cast<float>(bits));
  for (float v : values) {
    float back = 0;
    ASSERT_TRUE(FloatFromJson(Json::parse(FloatToJson(v).dump()), &back)) << v;
    // Bits are compared because == would take -0.0 for 0.0 and would fail for a NaN that came back
    // intact.
    EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(v)) << v;
  }
  float back = 0;
  EXPECT_TRUE(FloatFromJson(Json("NaN"), &back));
  EXPECT_EQ(std::bit_cast<uint32_t>(back), 0x7FC00000u);
  // Differs from the plain "NaN" pattern, 0x7FC00000, in the sign bit alone, and that is enough to
  // need the long form.
  EXPECT_EQ(FloatToJson(std::bit_cast<float>(0xFFC00000u)), "NaN(0xFFC00000)");
  // 0x7F800000 is infinity and 0x3F800000 is 1.0; the others have seven or nine digits, no 0x, a
  // G, or the wrong case.
  for (const char* refused : {"NaN(0x7F800000)", "NaN(0x3F800000)", "NaN(0x7fc0000)",
                              "NaN(0x7FC000001)", "NaN(7FC00001)", "NaN(0x7FC0000G)", "nan"})
    EXPECT_FALSE(FloatFromJson(Json(refused), &back)) << refused << " is not a NaN";
  // The limit is the midpoint between the largest float and 2^128, about 3.40282357e38. This value
  // lies above it; the next one, 3.40282356e38, lies below and rounds down to the largest float.
  EXPECT_FALSE(FloatFromJson(Json(3.4028236e38), &back)) << "rounds to infinity";
  EXPECT_TRUE(FloatFromJson(Json(3.40282356e38), &back));
  EXPECT_EQ(back, 3.4028235e38f);

  // A number typed by hand is read as the nearest float.
  Json json = Fixture("reset.json");
  json["fxVol"] = 0.30000001192092896;
  EXPECT_EQ(MustRead(json).fxVol, 0.3f);
}

}  // namespace
}  // namespace kubrelo
