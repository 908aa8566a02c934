// Which processes hold a pedal set's node open, over the model of the kernel: found when they
// open it at any time, dropped when they close it or end, other users' processes left alone, and
// a process read again only where something may have changed, on kernels that count a process's
// descriptors in /proc/<pid>/fd's size and on those that do not; /proc listed only when a process
// may have come; the holders of several nodes found in one pass.
#include "ui/platform/NodeHoldersLinux.h"
#include "unit/FakeEvdevSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kOwnPid = 77;
const std::string kNode = "/dev/input/event5";
const std::string kShapedNode = "/dev/input/event6";

// The model of the kernel, counting the listings of /proc; it may keep the newest process number
// to itself, as a system whose /proc/loadavg cannot be read.
class ListedKernel : public FakeEvdevSystem {
public:
    std::vector<std::string> ListDirectory(const std::string& path) override {
        listings += path == "/proc" ? 1 : 0;
        return FakeEvdevSystem::ListDirectory(path);
    }
    std::optional<std::string> ReadTextFile(const std::string& path) override {
        if (path == "/proc/loadavg" && !tellsNewest)
            return std::nullopt;
        return FakeEvdevSystem::ReadTextFile(path);
    }

    int listings = 0;
    bool tellsNewest = true;
};

class NodeHoldersTest : public ::testing::TestWithParam<bool> {
protected:
    NodeHoldersTest() {
        kernel->SetDescriptorsCounted(GetParam());
        kernel->Plug({});
        // Bystanders: a desktop's programs with files open, none of them the set.
        kernel->AddProcess(1200, "panel", 900, {"/dev/null", "/home/user/.xsession-errors"});
        kernel->AddProcess(1300, "browser", 950, {"/dev/null", "/tmp/cache-1", "/tmp/cache-2"});
        kernel->AddProcess(kOwnPid, "brenvik", 1000, {kNode});
    }

    std::vector<int> Find() { return holders.Find(kNode); }

    std::shared_ptr<ListedKernel> kernel = std::make_shared<ListedKernel>();
    NodeHolders holders{kernel, kOwnPid};
};

TEST_P(NodeHoldersTest, FindsThisUsersProcessesThatHoldTheNode) {
    kernel->AddProcess(4242, "supertuxkart", 10000, {"/dev/null", kNode});
    // Another user's process is not read at all: its descriptors are not this user's games.
    kernel->AddProcess(6000, "steam", 8000, {kNode}, 1001);
    EXPECT_EQ(Find(), std::vector<int>{4242}) << "this program and bystanders are left out";
    EXPECT_EQ(kernel->DescriptorReadsOf(6000), 0);
    EXPECT_EQ(kernel->DescriptorReadsOf(kOwnPid), 0);
    EXPECT_EQ(Find(), std::vector<int>{4242});
    EXPECT_EQ(kernel->DescriptorReadsOf(6000), 0);
}

TEST_P(NodeHoldersTest, FindsProcessesThatOpenTheNodeLaterAndDropsThoseThatCloseIt) {
    EXPECT_TRUE(Find().empty());
    struct Step {
        const char* what;
        std::function<void(FakeEvdevSystem&)> change;
        std::vector<int> holders;
    };
    const std::vector<Step> steps = {
        {"a game starts with the set open",
         [](FakeEvdevSystem& k) { k.AddProcess(4242, "supertuxkart", 10000, {kNode}); },
         {4242}},
        {"a running program opens it",
         [](FakeEvdevSystem& k) { k.OpenIn(1200, kNode); },
         {1200, 4242}},
        {"one closes a file and opens the set: as many descriptors as before",
         [](FakeEvdevSystem& k) {
             k.CloseIn(1300, "/tmp/cache-1");
             k.OpenIn(1300, kNode);
         },
         {1200, 1300, 4242}},
        {"a holder closes it", [](FakeEvdevSystem& k) { k.CloseIn(1200, kNode); }, {1300, 4242}},
        {"a holder ends", [](FakeEvdevSystem& k) { k.EndProcess(4242); }, {1300}},
        {"its number goes to a process that never opened the set",
         [](FakeEvdevSystem& k) { k.AddProcess(4242, "make", 12000, {"/dev/null"}); },
         {1300}},
        {"a new child inherits the set from its parent, with no open",
         [](FakeEvdevSystem& k) {
             k.AddProcess(4300, "supertuxkart", 13000, {});
             k.HandTo(4300, kNode);
         },
         {1300, 4300}},
        {"the holder closes its descriptor and opens the set again at another",
         [](FakeEvdevSystem& k) {
             k.CloseIn(1300, kNode);
             k.OpenIn(1300, "/tmp/cache-3");
             k.OpenIn(1300, kNode);
         },
         {1300, 4300}},
    };
    for (const Step& step : steps) {
        step.change(*kernel);
        EXPECT_EQ(Find(), step.holders) << step.what;
    }
}

TEST_P(NodeHoldersTest, ReadsAProcessAgainOnlyWhereSomethingChanged) {
    kernel->AddProcess(4242, "supertuxkart", 10000, {kNode});
    Find();
    // Each read: the listing and one read per descriptor (standard input and two files).
    EXPECT_EQ(kernel->DescriptorReadsOf(1200), 1 + 3);
    for (int look = 0; look < 5; ++look)
        EXPECT_EQ(Find(), std::vector<int>{4242});
    EXPECT_EQ(kernel->DescriptorReadsOf(1200), 4) << "unchanged: not read again";
    EXPECT_EQ(kernel->DescriptorReadsOf(1300), 1 + 4);
    // The holder is checked at each look by the one descriptor it holds the set by.
    EXPECT_EQ(kernel->DescriptorReadsOf(4242), 1 + 2 + 5);

    // Some program opened the set: who did is not known, so everyone is read once more.
    kernel->OpenIn(4242, kNode);
    Find();
    EXPECT_EQ(kernel->DescriptorReadsOf(1200), 8);
    Find();
    EXPECT_EQ(kernel->DescriptorReadsOf(1200), 8);

    // A process that opens other files and never the set: read again only where the kernel
    // counts descriptors, which is how a descriptor handed over a socket shows, at its turn.
    kernel->OpenIn(1200, "/tmp/another");
    for (unsigned look = 0; look < NodeHolders::kLooksPerCheck; ++look)
        Find();
    EXPECT_EQ(kernel->DescriptorReadsOf(1200), GetParam() ? 8 + 1 + 4 : 8);
}

TEST(NodeHoldersHandedTest, ADescriptorHandedOverIsFoundWhereTheKernelCountsDescriptors) {
    const auto kernel = std::make_shared<FakeEvdevSystem>();
    kernel->Plug({});
    kernel->AddProcess(1200, "compositor", 900, {"/dev/null"});
    NodeHolders holders(kernel, kOwnPid);
    EXPECT_TRUE(holders.Find(kNode).empty());
    kernel->HandTo(1200, kNode);
    std::vector<int> found;
    for (unsigned look = 0; look < NodeHolders::kLooksPerCheck && found.empty(); ++look)
        found = holders.Find(kNode);
    EXPECT_EQ(found, std::vector<int>{1200});
}

TEST_P(NodeHoldersTest, ReadsEveryoneAgainWhenTheNodeIsMadeAnew) {
    kernel->AddProcess(4242, "supertuxkart", 10000, {kNode});
    Find();
    Find();
    const int before = kernel->DescriptorReadsOf(1200);
    // udev handled the set again and made its node anew: the watch was on the old file, and
    // opens since went unseen.
    kernel->MakeNodeAgain("event5");
    EXPECT_EQ(Find(), std::vector<int>{4242});
    EXPECT_EQ(kernel->DescriptorReadsOf(1200), before + 4);
    Find();
    EXPECT_EQ(kernel->DescriptorReadsOf(1200), before + 4) << "watched again from then on";
    kernel->OpenIn(1200, kNode);
    EXPECT_EQ(Find(), (std::vector<int>{1200, 4242}));
}

TEST_P(NodeHoldersTest, WithoutAWatchOnTheNodeEveryoneIsReadAtEveryLook) {
    // A node this user may not read cannot be watched; a program of this user may still hold it
    // from before its access was taken away.
    kernel->NodeOf("event5").readable = false;
    kernel->AddProcess(4242, "supertuxkart", 10000, {kNode});
    EXPECT_EQ(Find(), std::vector<int>{4242});
    kernel->CloseIn(1300, "/tmp/cache-1");
    kernel->OpenIn(1300, kNode);
    EXPECT_EQ(Find(), (std::vector<int>{1300, 4242}));
    EXPECT_EQ(kernel->DescriptorReadsOf(1200), 2 * (1 + 3));
}

TEST_P(NodeHoldersTest, ANodeThatIsGoneHasNoHolders) {
    kernel->AddProcess(4242, "supertuxkart", 10000, {kNode});
    EXPECT_EQ(Find(), std::vector<int>{4242});
    kernel->Unplug("event5");
    EXPECT_TRUE(Find().empty());
}

TEST_P(NodeHoldersTest, ListsProcOnlyWhenAProcessMayHaveCome) {
    EXPECT_TRUE(Find().empty());
    struct Step {
        const char* what;
        std::function<void(FakeEvdevSystem&)> change;
        bool listed;
        std::vector<int> holders;
    };
    const std::vector<Step> steps = {
        {"nothing happens", [](FakeEvdevSystem&) {}, false, {}},
        {"a child inherits the set from its parent, with no open",
         [](FakeEvdevSystem& k) {
             k.AddProcess(4300, "supertuxkart", 13000, {});
             k.HandTo(4300, kNode);
         },
         true,
         {4300}},
        {"nothing happens again", [](FakeEvdevSystem&) {}, false, {4300}},
        {"a bystander ends", [](FakeEvdevSystem& k) { k.EndProcess(1200); }, false, {4300}},
        {"the holder ends", [](FakeEvdevSystem& k) { k.EndProcess(4300); }, false, {}},
        {"a running program opens the set",
         [](FakeEvdevSystem& k) { k.OpenIn(1300, kNode); },
         true,
         {1300}},
        {"it closes it", [](FakeEvdevSystem& k) { k.CloseIn(1300, kNode); }, false, {}},
        {"a program starts that opens something else",
         [](FakeEvdevSystem& k) { k.AddProcess(4400, "make", 14000, {"/tmp/cache-3"}); },
         true,
         {}},
    };
    for (const Step& step : steps) {
        const int before = kernel->listings;
        step.change(*kernel);
        EXPECT_EQ(Find(), step.holders) << step.what;
        EXPECT_EQ(kernel->listings - before, step.listed ? 1 : 0) << step.what;
    }
    // The bystander that ended is looked at no more.
    const int reads = kernel->DescriptorReadsOf(1200);
    for (unsigned look = 0; look < NodeHolders::kLooksPerCheck; ++look)
        Find();
    EXPECT_EQ(kernel->DescriptorReadsOf(1200), reads);
}

TEST_P(NodeHoldersTest, WithoutTheNewestProcessNumberProcIsListedAtEveryLook) {
    kernel->tellsNewest = false;
    Find();
    Find();
    kernel->AddProcess(4300, "supertuxkart", 13000, {});
    kernel->HandTo(4300, kNode);
    EXPECT_EQ(Find(), std::vector<int>{4300});
    EXPECT_EQ(kernel->listings, 3);
}

TEST_P(NodeHoldersTest, FindsTheHoldersOfSeveralFilesInOnePass) {
    EXPECT_EQ(kernel->Plug({}), "event6");
    kernel->AddProcess(4242, "supertuxkart", 10000, {kNode});
    kernel->AddProcess(4300, "shaped-game", 11000, {kShapedNode});
    kernel->AddProcess(4400, "both", 12000, {kNode, "/dev/null", kShapedNode, kNode});
    const std::vector<std::string> both = {kNode, kShapedNode};
    EXPECT_EQ(holders.FindEach(both), (std::vector<std::vector<int>>{{4242, 4400}, {4300, 4400}}));
    // Each process read once for both: the listing and one read per descriptor.
    EXPECT_EQ(kernel->DescriptorReadsOf(1200), 1 + 3);
    EXPECT_EQ(kernel->DescriptorReadsOf(4400), 1 + 5);
    EXPECT_EQ(kernel->listings, 1);

    struct Step {
        const char* what;
        std::function<void(FakeEvdevSystem&)> change;
        std::vector<std::string> paths;
        std::vector<std::vector<int>> holders;
    };
    const std::vector<Step> steps = {
        {"a bystander opens the second",
         [](FakeEvdevSystem& k) { k.OpenIn(1200, kShapedNode); },
         both,
         {{4242, 4400}, {1200, 4300, 4400}}},
        {"a path that does not exist between them has none",
         [](FakeEvdevSystem&) {},
         {kNode, "/dev/input/event9", kShapedNode},
         {{4242, 4400}, {}, {1200, 4300, 4400}}},
        {"one of them alone", [](FakeEvdevSystem&) {}, {kShapedNode}, {{1200, 4300, 4400}}},
        {"a holder of both closes one",
         [](FakeEvdevSystem& k) { k.CloseIn(4400, kNode); },
         both,
         {{4242}, {1200, 4300, 4400}}},
        {"the second goes", [](FakeEvdevSystem& k) { k.Unplug("event6"); }, both, {{4242}, {}}},
        {"neither exists", [](FakeEvdevSystem& k) { k.Unplug("event5"); }, both, {{}, {}}},
    };
    for (const Step& step : steps) {
        step.change(*kernel);
        EXPECT_EQ(holders.FindEach(step.paths), step.holders) << step.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, NodeHoldersTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& kernel) {
                             return kernel.param ? "DescriptorsCounted" : "DescriptorsNotCounted";
                         });

} // namespace
