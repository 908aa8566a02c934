// The Games tab's reader on Linux over the model of the kernel: the capabilities of the set and
// of the shaped set beside it, udev's record of the shaped set, and who holds which node.
#include "ui/platform/GamesSystemLinux.h"
#include "unit/FakeEvdevSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kOwnPid = 77;
const std::string kSet = "/dev/input/event5";
const std::string kShaped = "/dev/input/event6";

FakeController ShapedController(bool combined) {
    FakeController shaped;
    shaped.event = "event6";
    shaped.product = 0x22DF;
    shaped.abs = {0x00, 0x01, 0x02};
    if (combined)
        shaped.abs.push_back(0x03);
    shaped.keys = {0x120, 0x121};
    return shaped;
}

class GamesSystemLinuxTest : public ::testing::Test {
protected:
    GamesSystemLinuxTest() {
        kernel->SetUdevRunning(true);
        kernel->Plug({});
        kernel->UdevDone("event5");
        kernel->Plug(ShapedController(false));
        kernel->UdevDone("event6");
    }

    std::shared_ptr<FakeEvdevSystem> kernel = std::make_shared<FakeEvdevSystem>();
    std::unique_ptr<GamesSystem> games = CreateEvdevGamesSystem(kernel, kOwnPid, 100);
};

TEST_F(GamesSystemLinuxTest, EachSetWithItsCapabilitiesRecordAndHolders) {
    kernel->AddProcess(4242, "supertuxkart", 100, {kShaped});
    kernel->AddProcess(4343, "etr", 100, {kSet, kShaped});
    kernel->AddProcess(kOwnPid, "brenvik", 100, {kSet, kShaped});

    EXPECT_FALSE(games->ReadFacts(kSet).shaped.has_value()) << "no shaped set runs";
    const games::SystemFacts facts = games->ReadFacts(kSet, kShaped);
    ASSERT_TRUE(facts.capabilities.has_value());
    EXPECT_EQ(*facts.capabilities, games::CapabilitiesOf({}, {0x03, 0x04, 0x05}));
    ASSERT_EQ(facts.programs.size(), 1u);
    EXPECT_EQ(facts.programs[0].pid, 4343);

    const auto& shaped = facts.shaped;
    ASSERT_TRUE(shaped.has_value());
    EXPECT_EQ(shaped->node, kShaped);
    EXPECT_EQ(shaped->udevRecord, std::optional<std::string>("E:ID_INPUT_JOYSTICK=1"));
    ASSERT_TRUE(shaped->capabilities.has_value());
    EXPECT_EQ(*shaped->capabilities, games::CapabilitiesOf({0x120, 0x121}, {0x00, 0x01, 0x02}));
    std::vector<int> holders;
    for (const games::OpenProgram& program : shaped->programs)
        holders.push_back(program.pid);
    EXPECT_EQ(holders, (std::vector<int>{4242, 4343})) << "this program left out";
}

// Opening the shaped set's node is an open that the holders' watch answers by reading every
// process again: the capabilities are read once for each shaped set, and again for a shaped set
// made anew under the same name.
TEST_F(GamesSystemLinuxTest, TheShapedSetsCapabilitiesAreReadOnceForEachShapedSet) {
    for (int look = 0; look < 3; ++look)
        ASSERT_TRUE(games->ReadFacts(kSet, kShaped).shaped.has_value());
    EXPECT_EQ(kernel->OpensOf("event6"), 1);

    kernel->Unplug("event6");
    kernel->Plug(ShapedController(true));
    const auto combined = games->ReadFacts(kSet, kShaped).shaped;
    ASSERT_TRUE(combined.has_value() && combined->capabilities.has_value());
    EXPECT_EQ(*combined->capabilities,
              games::CapabilitiesOf({0x120, 0x121}, {0x00, 0x01, 0x02, 0x03}));
    EXPECT_EQ(kernel->OpensOf("event6"), 2);

    // Gone: nothing to read, and udev's record went with it.
    kernel->Unplug("event6");
    const auto gone = games->ReadFacts(kSet, kShaped).shaped;
    ASSERT_TRUE(gone.has_value());
    EXPECT_FALSE(gone->capabilities.has_value());
    EXPECT_FALSE(gone->udevRecord.has_value());
}

} // namespace
