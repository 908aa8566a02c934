#include "ui/CalibrationMath.h"

#include <gtest/gtest.h>

using namespace calibration;

TEST(CalibrationMath, Placeholder) {
    EXPECT_EQ(IntegerRead(" 12x"), 12);
}
