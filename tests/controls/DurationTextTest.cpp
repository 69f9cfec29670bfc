// Duration texts both ways: the groups read from the right, the invalid
// texts (also those too large for 64-bit milliseconds), and the trimmed
// fraction of the written text.
#include "QzSpinEdit.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <optional>

class DurationText : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

TEST_F(DurationText, StrToDurationReadsGroupsFromTheRight) {
    const std::string digits40(40, '9');
    const struct {
        QString text;
        std::optional<int64_t> ms;
    } cases[] = {
        {"5", 5000},
        {"1:05.25", 65250},
        {"2:00:00", 7200000},
        {".5", 500},
        {"1:5", 65000},
        {"1,5", 1500},
        {"1.5:00", 0},           // minutes that are not whole count as 0
        {"1:02:03:04", 7384000}, // groups left of the hours are ignored
        {"0.0005", 0},           // half a millisecond rounds to the even 0
        {"0.0015", 2},
        {"2:", std::nullopt},
        {":30", std::nullopt},
        {"1::30", std::nullopt},
        {"x:30", std::nullopt},
        // Too long for 64-bit milliseconds: invalid instead of overflowing.
        {QString::fromStdString(digits40), std::nullopt},
        {QString::fromStdString(digits40) + ":00", std::nullopt},
        {QString::fromStdString(digits40) + ":00:00", std::nullopt},
        {"2562047788015:00:00", 9223372036854000000LL},
        {"2562047788016:00:00", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        int64_t ms = -1;
        const bool ok = TsDurationSpinEdit::TryStrToDuration(c.text, ms);
        ASSERT_EQ(ok, c.ms.has_value());
        if (ok)
            EXPECT_EQ(ms, *c.ms);
        else
            EXPECT_THROW(TsDurationSpinEdit::StrToDuration(c.text), EConvertError);
    }
}

TEST_F(DurationText, DurationToStrTrimsTheFraction) {
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {{0, "0.0"},
                 {5000, "5.0"},
                 {65250, "1:05.25"},
                 {600001, "10:00.001"},
                 {3723400, "1:02:03.4"},
                 {3600000, "1:00:00.0"},
                 {500, "0.5"},
                 {61010, "1:01.01"}};
    for (const auto& c : cases)
        EXPECT_EQ(TsDurationSpinEdit::DurationToStr(c.ms), QString::fromLatin1(c.text)) << c.ms;
    for (const auto& c : cases)
        EXPECT_EQ(TsDurationSpinEdit::StrToDuration(QString::fromLatin1(c.text)), c.ms);
}
