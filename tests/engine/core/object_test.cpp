// Objects: hierarchy, transforms, template copies and weak references.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/runtime.h"

namespace kubrelo {
namespace {

// Checks parent and child transforms, child order, template copies and weak references on objects
// added straight to a loaded, empty scene. The fixture registers and loads that scene first, and
// the tests share its pointer and the Runtime behind it. Only the weak reference test runs a
// frame, because a destroyed object stays until the frame ends.
class Marker : public Component {
 public:
  int value = 0;
};

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.log().SetEchoToStderr(false);
    rt.RegisterScene("S", [](Scene&) {});
    rt.LoadScene("S");
    scene = rt.activeScene();
  }
  Runtime rt;
  // Not owned here; it stays valid because no test loads another scene.
  Scene* scene = nullptr;
};

// Allows 1e-5 on each axis, since rotating with floats does not give exact results even for a
// quarter turn.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5);
  EXPECT_NEAR(a.y, b.y, 1e-5);
  EXPECT_NEAR(a.z, b.z, 1e-5);
}

TEST_F(ObjectTest, WorldAndLocalTransformsFollowTheParent) {
  Object& parent = scene->CreateObject("parent");
  parent.SetPosition({1, 2, 0});
  parent.SetLocalRotation(90);
  parent.SetLocalScale({2, 2, 1});
  Object& child = scene->CreateObject("child", &parent);
  child.SetLocalPosition({1, 0, 0});
  // Scale, then rotation, then position: (1, 0) becomes (2, 0), then (0, 2), and adding (1, 2)
  // gives (1, 4).
  ExpectNear(child.position(), {1, 4, 0});  // rotated a quarter turn, scaled twice
  child.SetPosition({0, 0, 0});
  // The same steps undone: (0, 0) minus (1, 2) is (-1, -2), turned back by 90 degrees (-2, 1),
  // halved (-1, 0.5).
  ExpectNear(child.localPosition(), {-1, 0.5f, 0});
  ExpectNear(child.lossyScale(), {2, 2, 1});

  // Reparenting keeps the world pose, or the local one when asked.
  Object& other = scene->CreateObject("other");
  other.SetPosition({5, 5, 0});
  child.SetParent(&other, true);
  ExpectNear(child.position(), {0, 0, 0});
  ExpectNear(child.lossyScale(), {2, 2, 1});
  child.SetParent(&parent, false);
  // These are the local values the child had under other, (0, 0) minus (5, 5), carried over
  // unchanged.
  ExpectNear(child.localPosition(), {-5, -5, 0});
  EXPECT_EQ(parent.childCount(), 1);
  EXPECT_EQ(other.childCount(), 0);
  EXPECT_EQ(parent.GetChild(0), &child);
  // An index past the last child gives null.
  EXPECT_EQ(parent.GetChild(1), nullptr);
  EXPECT_EQ(parent.FindChild("child"), &child);
}

TEST_F(ObjectTest, ManyPointsAtOnceGoWhereEachAloneGoes) {
  // Four objects deep: turned, unturned, turned by a negative zero, mirrored and squashed; more
  // points than are worked on together.
  Object& top = scene->CreateObject("top");
  top.SetLocalPosition({3, -1, 2});
  top.SetLocalRotation(-0.0f);
  Object& turned = scene->CreateObject("turned", &top);
  turned.SetLocalRotation(37.5f);
  turned.SetLocalScale({-1.5f, 0.75f, 2});
  Object& plain = scene->CreateObject("plain", &turned);
  plain.SetLocalPosition({0.25f, 4, -1});
  Object& leaf = scene->CreateObject("leaf", &plain);
  leaf.SetLocalRotation(-121);
  leaf.SetLocalScale({1.0f / 3, 3, 1});
  std::vector<Vec3> points;
  for (int i = 0; i < 70; ++i)
    points.push_back({0.37f * static_cast<float>(i) - 9, 5.0f / static_cast<float>(i + 1),
                      static_cast<float>(i % 3)});
  // TransformPoints overwrites its input, so the originals are kept for the one-by-one comparison.
  std::vector<Vec3> together = points;
  leaf.TransformPoints(together.data(), together.size());
  // Compared exactly, without the tolerance of ExpectNear: both ways must give equal floats.
  for (size_t i = 0; i < points.size(); ++i)
    EXPECT_EQ(together[i], leaf.TransformPoint(points[i])) << "point " << i;
}

TEST_F(ObjectTest, ChildrenKeepCreationOrderAndTransformVersionsPropagate) {
  Object& root = scene->CreateObject("root");
  for (const char* n : {"a", "b", "c"}) scene->CreateObject(n, &root);
  EXPECT_EQ(root.GetChild(0)->name(), "a");
  EXPECT_EQ(root.GetChild(2)->name(), "c");
  uint32_t before = root.GetChild(1)->transformVersion();
  root.SetPosition({0, 1, 0});
  // Only a difference is required, not a particular step; the child's own local transform was
  // never touched.
  EXPECT_NE(root.GetChild(1)->transformVersion(), before);
}

TEST_F(ObjectTest, TemplateCopiesAreNamedAfterTheTemplateAndPlaced) {
  // Tells three cases apart: -1 if Awake never ran, 0 if it ran before the child existed, 1 if it
  // ran after.
  int awakeSawChild = -1;
  struct SeesChild : Component {
    int* out;
    explicit SeesChild(int* o) : out(o) {}
    void Awake() override { *out = object().childCount(); }
  };
  rt.resources().AddTemplate("Prefabs/Balls/Ball_6", [&](Object& root) {
    // Added before the child on purpose of order: an Awake called right here would count 0
    // children.
    root.AddComponent<SeesChild>(&awakeSawChild);
    root.scene().CreateObject("visual", &root);
  });
  const Template* t = rt.resources().LoadTemplate("Prefabs/Balls/Ball_6");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name(), "Ball_6");
  EXPECT_EQ(rt.resources().LoadTemplate("Prefabs/Balls/Ball_99"), nullptr);

  Object& group = scene->CreateObject("group");
  group.SetPosition({1, 0, 0});
  Object& copy = scene->Instantiate(*t, {0, -4.65f, 0}, 0, &group);
  EXPECT_EQ(copy.name(), "Ball_6(Clone)");
  EXPECT_EQ(copy.parent(), &group);
  // The position given to Instantiate is in world space: the group's offset of 1 in x is not
  // added.
  ExpectNear(copy.position(), {0, -4.65f, 0});
  EXPECT_EQ(awakeSawChild, 1);  // woken after the whole copy was built
}

TEST_F(ObjectTest, RefsReadAsNullOnceTheObjectIsRemoved) {
  Object& o = scene->CreateObject("o");
  Marker& m = o.AddComponent<Marker>();
  Ref<Object> ro = &o;
  Ref<Marker> rm = &m;
  Ref<Object> none;
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(ro.get(), &o);
  EXPECT_EQ(rm.get(), &m);
  size_t live = object_table::LiveCount();
  scene->Destroy(&o);
  EXPECT_EQ(ro.get(), &o);  // still there until the frame ends
  rt.RunFrame(1 / 60.f, 1 / 60.f);
  EXPECT_EQ(ro, nullptr);
  EXPECT_EQ(rm, nullptr);
  // The count drops by one for the object; its Marker is not counted separately.
  EXPECT_EQ(object_table::LiveCount(), live - 1);
  // A new object in the freed slot is not mistaken for the old one.
  Object& fresh = scene->CreateObject("fresh");
  EXPECT_EQ(ro, nullptr);
  EXPECT_NE(Ref<Object>(&fresh), nullptr);
}

}  // namespace
}  // namespace kubrelo
