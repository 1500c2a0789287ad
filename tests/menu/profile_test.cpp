// The Profile and its save file: reset, save, load, the damaged cases, failed writes, and the
// start of a game straight in the game scene.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "engine/core/runtime.h"
#include "engine/platform/clock.h"
#include "engine/platform/recording_notifications.h"
#include "engine/platform/storage.h"
#include "engine/platform/temp_directory.h"
#include "menu/menu_manager.h"
#include "menu/save_codec.h"
#include "menu/save_json.h"
#include "profile_access.h"
#include "save_fixtures.h"

namespace kubrelo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using P = ProfileAccess;

// A runtime with a temporary data directory, the recording notification service and a clock on
// the day played.save was written (23 December), so the menu's start-up sees the same day.
struct Session {
  // Echo to stderr is off, but the lines stay in the log, where Logged searches them.
  Session() {
    rt.log().SetEchoToStderr(false);
    rt.Install(std::make_unique<Storage>(dir.path()));
    rt.Install<UtcClock>(std::make_unique<ScriptedUtcClock>(*UtcTime::Parse("2026-12-23T10:00:00Z"),
                                                            [this] { return rt.time().time; }));
    // The raw pointer is kept for counting calls; the runtime owns the service after the move.
    auto fake = std::make_unique<RecordingNotifications>();
    notifications = fake.get();
    rt.Install<NotificationService>(std::move(fake));
  }
  // Has to match the file name the Profile uses, since tests plant files here and expect LoadGame
  // to find them.
  std::string SavePath() const { return dir / "gamesave.save"; }
  // Matches a fragment within a single log line, so a text split over two lines is not found. The
  // cast is there because this method is const while the log is fetched from a non-const Runtime.
  bool Logged(const std::string& fragment) const {
    for (const std::string& line : const_cast<Runtime&>(rt).log().lines())
      if (line.find(fragment) != std::string::npos) return true;
    return false;
  }
  // Comes before the runtime so that the runtime is destroyed first, while its directory still
  // exists.
  TempDirectory dir;
  Runtime rt;
  RecordingNotifications* notifications = nullptr;
};

// The Profile's fields are static and survive from one test to the next, hence the clearing on
// both sides of each test.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { P::Clear(); }
  void TearDown() override { P::Clear(); }
};

// The ownership list after a reset: 25 entries with the first one true.
std::vector<bool> ResetSkins() {
  std::vector<bool> skins(25, false);
  skins[0] = true;
  return skins;
}

// Checks what every reset path must leave behind. The day fields and isSetAlarm are left out on
// purpose, because ResetSaveGame keeps them and its own test checks them separately.
void ExpectResetFields() {
  EXPECT_EQ(P::CountItem1 + P::CountItem2 + P::CountItem3 + P::CountItem4 + P::CountItem5, 0);
  EXPECT_EQ(P::skinNum, 1);
  EXPECT_EQ(P::currency0, 0);
  EXPECT_EQ(P::currency1, 0);
  EXPECT_EQ(P::viewAdCount, 0);
  EXPECT_FALSE(P::isGetDailyReward);
  EXPECT_FALSE(P::isGetHottimeReward);
  EXPECT_FALSE(P::isAllowTerms);
  EXPECT_EQ(P::fxVol, 0.5f);
  EXPECT_EQ(P::bgmVol, 0.5f);
  EXPECT_EQ(P::isHaveSkinList->Entries(), ResetSkins());
  // Capacity and change counter are stored in the save file too, so a list with equal entries but
  // other numbers here would no longer match reset.save byte for byte.
  EXPECT_EQ(P::isHaveSkinList->capacity(), 32);
  EXPECT_EQ(P::isHaveSkinList->version(), 25);
}

TEST_F(ProfileTest, AResetProfileSavedIsTheReferenceFile) {
  Session s;
  P::ResetProfileAndSave(s.rt);
  EXPECT_EQ(FileBytes(s.SavePath()), FileBytes(FixturePath("reset.save")));
  // Comparing the whole log, not a fragment, also proves that nothing else was reported.
  EXPECT_EQ(s.rt.log().lines(), std::vector<std::string>{"isHaveSkinList.Count = 25"});
  EXPECT_EQ(s.notifications->CancelAllCount(), 1);
  EXPECT_FALSE(fs::exists(s.SavePath() + ".tmp"));
}

// A menu scene whose driver calls ResetSaveGame during its frame and carries on.
int menuBuilds = 0;
// The flag is static so that a test can set it without holding the component, and it is cleared
// before the reset so that the driver in the rebuilt scene does not reset again. The build number
// belongs to one instance, which tells the old driver from the new. Its log line after the call
// shows that ResetSaveGame returns to a caller that is still alive.
class ResetDriver : public Component {
 public:
  void Update() override {
    if (!resetNow) return;
    resetNow = false;
    object().GetComponent<MenuManager>()->ResetSaveGame();
    log().Write("after the reset, still in build " + std::to_string(build));
  }
  static inline bool resetNow = false;
  int build = 0;
};

TEST_F(ProfileTest, ResetSaveGameKeepsTheDayBookkeepingAndAlarmAndReloadsTheMenuAfterTheFrame) {
  Session s;
  s.rt.RegisterScene("App_Scene", [](Scene& scene) {
    Object& menu = scene.CreateObject("MenuManager");
    menu.AddComponent<MenuManager>();
    // Numbers each construction of the scene: the first load gives 1 and the reload after the
    // reset gives 2.
    menu.AddComponent<ResetDriver>().build = ++menuBuilds;
  });
  WriteBytes(s.SavePath(), FileBytes(FixturePath("played.save")));
  P::LoadGame(s.rt);
  // Makes sure the played values really are in memory; otherwise the reset checks below would
  // prove nothing.
  ASSERT_EQ(P::currency0, 123456);
  P::isGetHottimeReward = true;  // false in the file: make sure the reset clears it
  menuBuilds = 0;
  s.rt.LoadScene("App_Scene");

  ResetDriver::resetNow = true;
  // One frame is enough for both steps: the driver resets during Update, and the scene is replaced
  // once the frame is over.
  s.rt.RunFrame(1.0f / 60, 1.0f / 60);

  ExpectResetFields();
  EXPECT_EQ(P::viewAdDay, 23);
  EXPECT_EQ(P::viewAdMonth, 12);
  EXPECT_EQ(P::loginDay, 23);
  EXPECT_EQ(P::loginMonth, 12);
  EXPECT_TRUE(P::isSetAlarm);
  // The file must hold the state after the reset, kept day fields included, so it is compared with
  // a fresh encoding of the Profile and not with reset.save.
  EXPECT_EQ(FileBytes(s.SavePath()), EncodeSave(P::CreateSaveGameObject()));
  EXPECT_EQ(s.notifications->CancelAllCount(), 1);
  EXPECT_TRUE(s.Logged("after the reset, still in build 1")) << "the caller finishes its frame";
  EXPECT_EQ(menuBuilds, 2);
  EXPECT_EQ(s.rt.activeScene()->name(), "App_Scene");
  EXPECT_EQ(s.rt.activeScene()->Find("MenuManager")->GetComponent<ResetDriver>()->build, 2);
}

// With no file to read, memory is the source: LoadGame writes it out and must not reset anything,
// not even a list of two entries where a full one has 25.
TEST_F(ProfileTest, LoadGameWithNoFileWritesTheProfileFromMemoryAndLeavesItUnchanged) {
  Session s;
  P::currency0 = 5;
  P::skinNum = 3;
  P::isSetAlarm = true;
  P::fxVol = 0.3f;
  P::isHaveSkinList = std::make_shared<BoolList>(BoolList::Appended({false, true}));
  // A second owner of the list, so that the later comparison is about object identity and not just
  // equal contents.
  auto list = P::isHaveSkinList;
  nlohmann::json before = P::DumpProfile();

  P::LoadGame(s.rt);

  EXPECT_EQ(P::DumpProfile(), before);
  EXPECT_EQ(P::isHaveSkinList, list) << "the same list object";
  Save written;
  std::string error;
  ASSERT_TRUE(DecodeSave(FileBytes(s.SavePath()), &written, &error)) << error;
  EXPECT_EQ(SaveFieldsToJson(written), before);
  // Writing a first file is not a reset, so scheduled notifications are left alone.
  EXPECT_EQ(s.notifications->CancelAllCount(), 0);
}

TEST_F(ProfileTest, SaveThenLoadRestoresEveryFieldAndAdoptsTheListFromTheFile) {
  Session s;
  // Each integer gets a different value, 1 to 13, so two fields swapped in saving or loading would
  // show up.
  P::CountItem1 = 1, P::CountItem2 = 2, P::CountItem3 = 3, P::CountItem4 = 4, P::CountItem5 = 5;
  P::currency0 = 6, P::currency1 = 7, P::skinNum = 8;
  P::viewAdDay = 9, P::viewAdMonth = 10, P::viewAdCount = 11, P::loginDay = 12, P::loginMonth = 13;
  P::isGetDailyReward = true, P::isGetHottimeReward = false, P::isSetAlarm = true,
  P::isAllowTerms = true;
  P::fxVol = 0.123f, P::bgmVol = 0.987f;
  // Appending 25 entries leaves the change counter at 25, and the assignment to entry 7 makes it
  // 26, the value expected at the end.
  P::isHaveSkinList = std::make_shared<BoolList>(BoolList::Appended(ResetSkins()));
  (*P::isHaveSkinList)[7] = true;
  nlohmann::json before = P::DumpProfile();
  // A copy by value, for comparing contents after the original has been replaced.
  BoolList listBefore = *P::isHaveSkinList;
  // Keeps the old list alive. Were it freed by Clear, the loaded list could get the same address
  // and the identity check below could fail by chance.
  auto objectBefore = P::isHaveSkinList;

  P::SaveGame(s.rt);
  // Wipes memory so that whatever matches afterwards must have come from the file.
  P::Clear();
  P::LoadGame(s.rt);

  EXPECT_EQ(P::DumpProfile(), before);
  EXPECT_EQ(*P::isHaveSkinList, listBefore) << "capacity and change counter too";
  EXPECT_NE(P::isHaveSkinList, objectBefore) << "the list read from the file replaces the old one";
  EXPECT_EQ(P::isHaveSkinList->version(), 26);
}

TEST_F(ProfileTest, ThePlayedFileLoadsIntoTheProfileAndTheDump) {
  Session s;
  WriteBytes(s.SavePath(), FileBytes(FixturePath("played.save")));
  P::LoadGame(s.rt);
  nlohmann::json expected = nlohmann::json::parse(FileText(FixturePath("played.json")));
  // The dump has no entry for the list's capacity or change counter, so both are taken out before
  // comparing; the byte comparison further down covers them.
  expected.erase("skinListCapacity");
  expected.erase("skinListVersion");
  EXPECT_EQ(P::DumpProfile(), expected);
  EXPECT_TRUE(P::isSetAlarm);
  EXPECT_EQ(EncodeSave(P::CreateSaveGameObject()), FileBytes(FixturePath("played.save")));
  EXPECT_TRUE(s.rt.log().lines().empty()) << "a sound save loads without a word";
}

// The record holds the same shared list and not a copy, so a change made through MenuManager shows
// in a record created earlier. Code that needs a frozen snapshot has to copy the list itself.
TEST_F(ProfileTest, TheRecordSharesTheProfilesSkinList) {
  P::isHaveSkinList = std::make_shared<BoolList>(BoolList::Appended(ResetSkins()));
  Save record = P::CreateSaveGameObject();
  EXPECT_EQ(record.isHaveSkinList, P::isHaveSkinList);
  (*MenuManager::isHaveSkinList)[4] = true;  // a purchase after the record was made
  EXPECT_TRUE(record.isHaveSkinList->Get(4));
  EXPECT_EQ(record.isHaveSkinList->version(), 26);
}

TEST_F(ProfileTest, ADamagedSaveIsKeptAsideAndTheGameGoesOnWithAResetProfile) {
  const Bytes played = FileBytes(FixturePath("played.save"));
  Bytes notASave = played;
  // The Save record starts at 17 + 76 = 93. One type byte, four id bytes and one length byte
  // follow, so the name begins at 99 and its fourth letter is at 102, which is 0x66.
  notASave[0x66] = 'f';  // class "Savf"
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> damage;
    const char* reason;
  };
  // Each damage fails at a different stage. The cut at 500 falls inside the Save record, and the
  // garbage has the correct length of 797, so its contents alone must cause the refusal.
  const Case cases[] = {
      {"empty", [](const std::string& p) { WriteBytes(p, {}); }, "the stream ends inside"},
      {"truncated",
       [&](const std::string& p) { WriteBytes(p, Bytes(played.begin(), played.begin() + 500)); },
       "the stream ends inside"},
      {"garbage", [](const std::string& p) { WriteBytes(p, Bytes(797, 0x5A)); }, "at offset 0"},
      {"not a Save", [&](const std::string& p) { WriteBytes(p, notASave); },
       "class 'Savf', not 'Save'"},
      {"too large",
       [](const std::string& p) {
         WriteBytes(p, {});
         // Growing the file by resizing gives one byte over the limit of 16777216 without writing
         // that much data.
         fs::resize_file(p, kMaxSaveFileBytes + 1);
       },
       "more than the 16777216 allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    P::Clear();
    Session s;
    c.damage(s.SavePath());
    // Worked out before the load, which moves the damaged file away. The oversized file is
    // excluded so that the test does not read 16 MiB into memory; the empty one counts as small.
    bool small = fs::is_regular_file(s.SavePath()) && fs::file_size(s.SavePath()) < 4096;
    Bytes damagedBytes = small ? FileBytes(s.SavePath()) : Bytes{};

    P::LoadGame(s.rt);

    ExpectResetFields();
    EXPECT_TRUE(s.Logged("The save file " + s.SavePath() + " is damaged")) << s.rt.log().lines()[0];
    EXPECT_TRUE(s.Logged(c.reason)) << s.rt.log().lines()[0];
    EXPECT_TRUE(s.Logged("It is kept as " + s.SavePath() + ".damaged-1."));
    if (small) {
      EXPECT_EQ(FileBytes(s.SavePath() + ".damaged-1"), damagedBytes) << "kept as it was";
    }
    // The repair writes a new file at once, so the next start finds a readable save.
    EXPECT_EQ(FileBytes(s.SavePath()), FileBytes(FixturePath("reset.save")))
        << "a sound save again";
    EXPECT_EQ(s.notifications->CancelAllCount(), 0) << "a repair is not the player's reset";
  }
}

// The first load leaves a fresh save in place, which the test overwrites with a second broken one.
// The number in the kept file's name must go up, or the earlier copy would be lost.
TEST_F(ProfileTest, ASecondDamagedSaveNeverReplacesTheFirstKeptOne) {
  Session s;
  WriteBytes(s.SavePath(), Bytes{1});
  P::LoadGame(s.rt);
  WriteBytes(s.SavePath(), Bytes{2});
  P::LoadGame(s.rt);
  EXPECT_EQ(FileBytes(s.SavePath() + ".damaged-1"), Bytes{1});
  EXPECT_EQ(FileBytes(s.SavePath() + ".damaged-2"), Bytes{2});
}

TEST_F(ProfileTest, AShortSkinListKeepsTheFieldsAndAddsTheMissingSkinsUnowned) {
  Session s;
  nlohmann::ordered_json json = nlohmann::ordered_json::parse(FileText(FixturePath("played.json")));
  json["isHaveSkinList"] = {true, false, false, false, false, true, false, false, false, true};
  // The stored capacity and counter describe the full list of 25, not these ten entries, so they
  // are removed before the record is built.
  json.erase("skinListCapacity");
  json.erase("skinListVersion");
  Save shortSave;
  std::string error;
  ASSERT_TRUE(SaveFromJson(json, &shortSave, &error)) << error;
  const Bytes original = EncodeSave(shortSave);
  WriteBytes(s.SavePath(), original);

  P::LoadGame(s.rt);

  EXPECT_EQ(P::currency0, 123456);
  EXPECT_EQ(P::skinNum, 6);
  EXPECT_TRUE(P::isAllowTerms);
  // The ten stored entries keep their positions and the fifteen added behind them are false, so
  // nobody gains a skin through the repair.
  std::vector<bool> skins(25, false);
  skins[0] = skins[5] = skins[9] = true;
  EXPECT_EQ(P::isHaveSkinList->Entries(), skins);
  EXPECT_TRUE(s.Logged("has 10 skins where the game has 25"));
  // The untouched original is kept aside before the completed list is saved over it.
  EXPECT_EQ(FileBytes(s.SavePath() + ".damaged-1"), original);
  Save saved;
  ASSERT_TRUE(DecodeSave(FileBytes(s.SavePath()), &saved, &error)) << error;
  EXPECT_EQ(saved.isHaveSkinList->Entries(), skins);
}

// Runs in a death-test child: a save that runs out of room must leave the old file alone.
void SaveUnderAFileSizeLimit(Session& s, const Bytes& old) {
  ::signal(SIGXFSZ, SIG_IGN);
  // A save of 797 bytes passes 200 part way through. With SIGXFSZ ignored, the write returns an
  // error instead of the signal ending the process.
  rlimit limit{200, 200};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  P::SaveGame(s.rt);
  // Expectations recorded in the child would not reach the parent, so all checks are folded into
  // one exit code. A directory count of 1 means the partly written temporary file is gone as well.
  bool ok = s.Logged("SaveGame failed, the previous save is kept: cannot write " + s.SavePath() +
                     ".tmp-") &&
            s.Logged(": File too large. The game goes on without saving.") &&
            FileBytes(s.SavePath()) == old &&
            std::distance(fs::directory_iterator(s.dir.path()), fs::directory_iterator()) == 1;
  // Leaves at once, without running exit handlers or static destructors in the child.
  std::_Exit(ok ? 0 : 1);
}

TEST_F(ProfileTest, AFailedWriteIsLoggedAndLeavesTheOldSave) {
  Session s;
  P::ResetProfileAndSave(s.rt);
  const Bytes old = FileBytes(s.SavePath());
  // Makes memory differ from the file, so a write that got through would be noticed.
  P::currency0 = 99;

  // No space: the file size limit stops the write part way (in a child, to keep the limit there).
  EXPECT_EXIT(SaveUnderAFileSizeLimit(s, old), ::testing::ExitedWithCode(0), "");

  // Something in the way that the rename cannot replace.
  fs::remove(s.SavePath());
  // Renaming a file onto a directory fails, so this reaches the replace step after the temporary
  // file has been written.
  fs::create_directory(s.SavePath());
  P::SaveGame(s.rt);
  EXPECT_TRUE(
      s.Logged("SaveGame failed, the previous save is kept: cannot replace " + s.SavePath()));
  EXPECT_TRUE(fs::is_directory(s.SavePath()));

  // No data directory at all.
  Runtime bare;
  // This runtime has no Storage installed. Saving and loading must each return after logging, and
  // currency0 must still be 99 from before.
  bare.log().SetEchoToStderr(false);
  P::SaveGame(bare);
  P::LoadGame(bare);
  EXPECT_EQ(bare.log().lines().size(), 2u);
  EXPECT_EQ(P::currency0, 99);
}

TEST_F(ProfileTest, ASaveThatCannotBeWrittenIsSaidOnceAndTheGameGoesOnInMemory) {
  Session s;
  // A file where the data directory's parent should be: nothing can be written under it.
  s.rt.Install(std::make_unique<Storage>(s.dir / "blocked/data"));
  // A regular file named "blocked" makes it impossible to create "blocked/data", whatever rights
  // the user has.
  WriteBytes(s.dir / "blocked", {1});
  P::ResetProfileAndSave(s.rt);
  P::currency0 = 40;
  // Repeats both calls because the game saves often: the report must not repeat, and a failed load
  // must not reset the 40 held in memory.
  for (int i = 0; i < 5; ++i) {
    P::SaveGame(s.rt);
    P::LoadGame(s.rt);
  }
  EXPECT_EQ(P::currency0, 40) << "the Profile in memory goes on";
  int said = 0;
  for (const std::string& line : s.rt.log().lines()) said += line.starts_with("SaveGame failed");
  EXPECT_EQ(said, 1);
  EXPECT_NE(P::saveStatus(s.rt).problem.find("Progress cannot be saved; the game goes on without "
                                             "saving.\ncannot create the directory"),
            std::string::npos)
      << P::saveStatus(s.rt).problem;

  // Once the directory can be made, the next save writes the Profile from memory.
  fs::remove(s.dir / "blocked");
  // LoadGame is enough to recover: it finds no file and so writes the Profile from memory, which
  // also clears the reported problem.
  P::LoadGame(s.rt);
  EXPECT_TRUE(P::saveStatus(s.rt).problem.empty());
  EXPECT_TRUE(s.Logged("SaveGame: the Profile is saved again"));
  Save written;
  std::string error;
  ASSERT_TRUE(DecodeSave(FileBytes(s.dir / "blocked/data/gamesave.save"), &written, &error))
      << error;
  EXPECT_EQ(written.currency0, 40);
}

// Only a file whose bytes are refused is damaged. One that cannot be opened or is not a file
// stays where it is, is said once, and is never saved over in that run.
TEST_F(ProfileTest, ASaveThatCannotBeOpenedIsReportedAndLeftInPlace) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* reason;
  };
  // The FIFO matters because an ordinary blocking open for reading waits for a writer, so a loader
  // that did not check the file type first would hang here.
  const Case cases[] = {
      {"no permission to read",
       [](const std::string& p) {
         WriteBytes(p, FileBytes(FixturePath("played.save")));
         fs::permissions(p, fs::perms::none);
       },
       "Permission denied"},
      {"a directory", [](const std::string& p) { fs::create_directory(p); }, "not a regular file"},
      {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "no permission to read" && ::geteuid() == 0)
      continue;  // root reads anyway
    P::Clear();
    Session s;
    c.make(s.SavePath());
    P::EnsureProfileLoaded(s.rt);
    // An unreadable file still gives a playable Profile, in memory alone.
    ExpectResetFields();
    EXPECT_TRUE(s.Logged("The save file " + s.SavePath() + " cannot be read: "))
        << s.rt.log().lines().at(0);
    EXPECT_TRUE(s.Logged(c.reason));
    // While held is set, SaveGame and LoadGame both leave the file and the Profile as they are;
    // the steps below try each once.
    EXPECT_TRUE(P::saveStatus(s.rt).held);
    EXPECT_FALSE(P::saveStatus(s.rt).problem.empty());
    P::currency0 = 12;
    P::SaveGame(s.rt);
    P::LoadGame(s.rt);
    EXPECT_EQ(P::currency0, 12) << "played on in memory";
    EXPECT_EQ(std::distance(fs::directory_iterator(s.dir.path()), fs::directory_iterator()), 1)
        << "left in place, nothing kept aside, nothing written";
    // Gives the rights back so that the test itself can read the file.
    fs::permissions(s.SavePath(), fs::perms::owner_all);
    if (fs::is_regular_file(s.SavePath())) {
      EXPECT_EQ(FileBytes(s.SavePath()), FileBytes(FixturePath("played.save")));
    }
    EXPECT_EQ(s.rt.log().lines().size(), 2u) << "said once (and the reset's skin count)";
  }
}

// Each field the game uses as an index, a count or a volume, at the edges of what the file
// allows: what the Profile plays with after the load, with the file untouched until the next save.
TEST_F(ProfileTest, EveryLoadedFieldIsOneTheGameCanPlayWith) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  const float nan = std::numeric_limits<float>::quiet_NaN(),
              inf = std::numeric_limits<float>::infinity();
  // Counts have no upper bound: negative values become 0 and the largest int stays as it is.
  const char* counts[] = {"CountItem1", "CountItem2", "CountItem3", "CountItem4",
                          "CountItem5", "currency0",  "currency1",  "viewAdCount"};
  // Day fields pass through unchanged, even -1, 13 and 32.
  const char* days[] = {"viewAdDay", "viewAdMonth", "loginDay", "loginMonth"};
  struct Case {
    std::string field;
    nlohmann::json written, played;
  };
  std::vector<Case> cases;
  for (const char* f : counts)
    for (auto [in, out] : {std::pair{kMin, 0}, {-1, 0}, {0, 0}, {1, 1}, {kMax, kMax}})
      cases.push_back({f, in, out});
  for (const char* f : days)
    for (int v : {kMin, -1, 0, 13, 32, kMax}) cases.push_back({f, v, v});
  // The valid range is 1 to 25, and a value outside it falls back to skin 1 and not to the nearest
  // end: 26 becomes 1, not 25.
  for (auto [in, out] : {std::pair{kMin, 1}, {-1, 1}, {0, 1}, {1, 1}, {25, 25}, {26, 1}, {kMax, 1}})
    cases.push_back({"skinNum", in, out});
  // Volumes are clamped to 0 to 1, infinities included, while NaN becomes the default 0.5. They go
  // through FloatToJson because JSON has no number for NaN or infinity.
  for (const char* f : {"fxVol", "bgmVol"})
    for (auto [in, out] : {std::pair{-inf, 0.0f},
                           {-1.0f, 0.0f},
                           {0.0f, 0.0f},
                           {1.0f, 1.0f},
                           {1.0001f, 1.0f},
                           {inf, 1.0f},
                           {nan, 0.5f}})
      cases.push_back({f, FloatToJson(in), FloatToJson(out)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " " + c.written.dump());
    P::Clear();
    Session s;
    auto json = nlohmann::ordered_json::parse(FileText(FixturePath("played.json")));
    // Replaces one field in an otherwise sound record, so any report must be about this field.
    json[c.field] = c.written;
    Save record;
    std::string error;
    ASSERT_TRUE(SaveFromJson(json, &record, &error)) << error;
    const Bytes bytes = EncodeSave(record);
    WriteBytes(s.SavePath(), bytes);

    P::LoadGame(s.rt);

    EXPECT_EQ(P::DumpProfile()[c.field], c.played);
    EXPECT_EQ(FileBytes(s.SavePath()), bytes) << "the file stays as it is until the next save";
    // The log line must appear exactly when the value was changed: skinNum 26 is named, 25 is not.
    EXPECT_EQ(s.Logged("holds values the game cannot play with: " + c.field), c.written != c.played)
        << (s.rt.log().lines().empty() ? "" : s.rt.log().lines()[0]);
    // This save is the first to write the corrected value to the file.
    P::SaveGame(s.rt);
    Save saved;
    ASSERT_TRUE(DecodeSave(FileBytes(s.SavePath()), &saved, &error)) << error;
    EXPECT_EQ(SaveFieldsToJson(saved)[c.field], c.played);
  }
}

// Covers both outcomes of EnsureProfileLoaded. An empty directory gets a full reset, which saves
// and cancels notifications once; an existing save is loaded with no cancel and no rewrite.
TEST_F(ProfileTest, AStartInTheGameSceneOnAFreshDirectoryPlaysWithTheResetProfile) {
  Session fresh;
  P::EnsureProfileLoaded(fresh.rt);
  ExpectResetFields();
  EXPECT_EQ(FileBytes(fresh.SavePath()), FileBytes(FixturePath("reset.save")));
  EXPECT_EQ(fresh.notifications->CancelAllCount(), 1);

  P::Clear();
  Session played;
  WriteBytes(played.SavePath(), FileBytes(FixturePath("played.save")));
  P::EnsureProfileLoaded(played.rt);
  EXPECT_EQ(P::currency0, 123456);
  EXPECT_EQ(played.notifications->CancelAllCount(), 0);
  EXPECT_EQ(FileBytes(played.SavePath()), FileBytes(FixturePath("played.save")));
}

TEST_F(ProfileTest, TheDumpNamesTheTwentyFields) {
  P::isHaveSkinList = std::make_shared<BoolList>(BoolList::Appended({true, false}));
  nlohmann::json dump = P::DumpProfile();
  // Five items, two currencies, the list, skinNum, three ad fields, two login fields, four flags
  // and two volumes make 20. A new field has to be added to this count.
  EXPECT_EQ(dump.size(), 20u);
  EXPECT_EQ(dump["isHaveSkinList"], nlohmann::json({true, false}));
  EXPECT_EQ(dump["isAllowTerms"], false);
  EXPECT_EQ(dump["fxVol"], 0.0);
}

}  // namespace
}  // namespace kubrelo
