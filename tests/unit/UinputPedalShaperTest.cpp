// The Linux shaper where /dev/uinput cannot be opened (the kernel test proves it where it can):
// it says why in the system's words, and Shape gives that reason and makes nothing.
#include "device/linux/UinputPedalShaper.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(UinputPedalShaper, WithoutUinputItSaysWhyAndShapesNothing) {
    const int fd = ::open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    const int error = errno;
    if (fd >= 0) {
        ::close(fd);
        GTEST_SKIP() << "/dev/uinput opens here: the kernel test covers shaping";
    }
    const std::string words = std::strerror(error);
    UinputPedalShaper shaper;
    EXPECT_EQ(shaper.Unavailable(), "/dev/uinput: " + words);

    const pedal_shaping::Target target{"PX7-UNIT", "/dev/null", "Brenvik PX7 Pedals", 0x1DD2,
                                       0x22D0};
    const pedal_set::SetCalibration full{{{0, 32767, 65535}, {0, 32767, 65535}, {0, 32767, 65535}}};
    for (const bool combined : {false, true}) {
        pedal_shaping::Settings settings;
        settings.combined = combined;
        EXPECT_EQ(shaper.Shape(target, full, settings), "Cannot open /dev/uinput: " + words);
        EXPECT_EQ(shaper.ShapedNode(target.key), "") << "no shaped set is kept";
    }
    shaper.Stop(target.key); // nothing to stop: no harm
    EXPECT_EQ(shaper.Unavailable(), "/dev/uinput: " + words);
}

} // namespace
