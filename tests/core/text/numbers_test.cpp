/*
 * Tests numberValue, which reads the leading number of a field's text, and numberText and
 * signedNumberText, which write a value in plain decimal with no trailing zeros. It checks that
 * the written form reads back the same, and that FixedClock formats its date and time.
 */
#include "core/text/numbers.h"
#include "core/ports/clock.h"
#include "support/fixedclock.h"

#include <gtest/gtest.h>

namespace {

struct ValueCase {
    const char* text;
    double value;
};

class NumberValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(NumberValue, IsTheLeadingNumberOfTheText) {
    EXPECT_DOUBLE_EQ(numberValue(QString::fromLatin1(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberValue,
    ::testing::Values(ValueCase{"25", 25}, ValueCase{"  25", 25}, ValueCase{"025", 25},
                      ValueCase{"12A", 12}, ValueCase{"A12", 0}, ValueCase{"", 0},
                      ValueCase{"   ", 0}, ValueCase{"-4", -4}, ValueCase{"+4", 4},
                      ValueCase{"2.5", 2.5}, ValueCase{".5", 0.5}, ValueCase{"-.5", -0.5},
                      ValueCase{"1.2.3", 1.2}, ValueCase{"1 2", 12}, ValueCase{"- 3", -3},
                      ValueCase{"--3", 0}, ValueCase{"-", 0}, ValueCase{"1e3", 1},
                      ValueCase{"10      ", 10}));

struct TextCase {
    double value;
    const char* plain;
    const char* signedForm;
};

class NumberText : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberText, HasNoTrailingZerosAndASignBlank) {
    EXPECT_EQ(numberText(GetParam().value), QString::fromLatin1(GetParam().plain));
    EXPECT_EQ(signedNumberText(GetParam().value), QString::fromLatin1(GetParam().signedForm));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberText,
    ::testing::Values(TextCase{10 - 2.3, "7.7", " 7.7"}, TextCase{25.0, "25", " 25"},
                      TextCase{0.0, "0", " 0"}, TextCase{-0.0, "0", " 0"},
                      TextCase{-3.0, "-3", "-3"}, TextCase{0.5, "0.5", " 0.5"},
                      TextCase{1.0 / 3.0, "0.333333333333333", " 0.333333333333333"},
                      TextCase{123456.25, "123456.25", " 123456.25"},
                      TextCase{0.1 + 0.2, "0.3", " 0.3"}, TextCase{1e-05, "0.00001", " 0.00001"},
                      TextCase{12.00001, "12.00001", " 12.00001"},
                      TextCase{-2.5e-07, "-0.00000025", "-0.00000025"},
                      TextCase{1e20, "100000000000000000000", " 100000000000000000000"},
                      TextCase{1 - 0.99999, "0.00000999999999995449", " 0.00000999999999995449"}));

// The exponent form would read back as its first digits: 1e-05 as 1.
TEST(NumberText, ReadsBackAsTheSameValue) {
    // The first loop checks that numberValue agrees with std::stod on every written text.
    for (const double value :
         {1e-05, 12.00001, 0.1 + 0.2, 123456.0, -7.25, 1.0 / 3.0, 4.5e-9, 98765432.1})
        EXPECT_EQ(numberValue(numberText(value)), std::stod(numberText(value).toStdString()))
            << value;
    // 0.1+0.2 and 1/3 are left out here, because their 15-digit texts read back as different
    // doubles.
    for (const double value : {1e-05, 12.00001, 123456.0, -7.25, 4.5e-9, 98765432.1})
        EXPECT_EQ(numberValue(numberText(value)), value) << value;
}

TEST(Clock, GivesTheShortDateAndTheTimeWithSeconds) {
    const FixedClock clock({2026, 3, 7}, {9, 5, 3});
    // shortDate puts the day first, then the month and the four-digit year, with zero padding.
    EXPECT_EQ(clock.shortDate(), QStringLiteral("07/03/2026"));
    EXPECT_EQ(clock.timeOfDay(), QStringLiteral("09:05:03"));
}

}  // namespace
