// The best stage's own file beside the save: what it reads from anything found there, what a
// record writes, and that the save file takes no part.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/runtime.h"
#include "engine/platform/storage.h"
#include "engine/platform/temp_directory.h"
#include "menu/best_stage.h"
#include "menu/profile.h"

namespace kubrelo {
namespace {

struct BestStageTest : ::testing::Test {
  TempDirectory dir{"kubrelo-best"};
  Runtime rt{1};
  void SetUp() override {
    rt.log().SetEchoToStderr(false);
    rt.Install(std::make_unique<Storage>(dir.path()));
  }
  std::string Path() const { return dir.path() + "/" + BestStage::kFileName; }
  void Put(const std::string& text) { std::ofstream(Path(), std::ios::binary) << text; }
  std::string Read() const {
    std::stringstream out;
    out << std::ifstream(Path(), std::ios::binary).rdbuf();
    return out.str();
  }
};

TEST_F(BestStageTest, AnythingButAStageInTheFileCountsAsNoBest) {
  struct Case {
    std::string text;
    int best;  // -1: none, and the log says why
  };
  for (const Case& c : {Case{"{\"bestStage\": 41}", 41},
                        {"{\"bestStage\":0}\n", 0},
                        {"", -1},
                        {std::string("\x00\xff garbage", 10), -1},
                        {"[41]", -1},
                        {"{\"bestStage\": -3}", -1},
                        {"{\"bestStage\": 4.5}", -1},
                        {"{\"bestStage\": \"41\"}", -1},
                        {"{\"bestStage\": 1099511627776}", -1},
                        {"{\"best\": 41}", -1}}) {
    SCOPED_TRACE(c.text);
    Put(c.text);
    size_t lines = rt.log().lines().size();
    EXPECT_EQ(BestStage::Load(rt), c.best < 0 ? 0 : c.best);
    EXPECT_EQ(rt.log().lines().size() > lines, c.best < 0);
  }
  std::filesystem::remove(Path());
  EXPECT_EQ(BestStage::Load(rt), 0) << "no file, no best";
}

TEST_F(BestStageTest, OnlyABetterStageIsWrittenAndTheSaveFileIsNotTouched) {
  EXPECT_TRUE(BestStage::Record(rt, 12));
  EXPECT_EQ(Read(), "{\"bestStage\":12}\n");
  EXPECT_FALSE(BestStage::Record(rt, 12));
  EXPECT_FALSE(BestStage::Record(rt, 3));
  EXPECT_EQ(BestStage::Load(rt), 12);
  Put("not a stage");
  EXPECT_TRUE(BestStage::Record(rt, 2)) << "a damaged file is replaced by the next best";
  EXPECT_EQ(BestStage::Load(rt), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/" + Profile::kSaveFileName));
  BestStage::Reset(rt);
  EXPECT_EQ(BestStage::Load(rt), 0);
  // Only the best stage's own file is there: the atomic write leaves no temporary behind.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace kubrelo
