// Slide audio settings: the older "***" strings, the escaped-XML string form
// and its round trip, faders and damaged envelope counts.
#include "SlideAudio.h"
#include "SourceDataUtils.h"
#include "TimeLineModel.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Cuts a 20-value list to its first n values and joins them with "***", so one list yields every
// length the older format is tested with. With n = 13 the string ends at the start type "2"; n =
// 14 adds the start time "1500"; only n = 20 reaches the last mute flag. n = 0 gives an empty
// string.
QString oldString(int n) {
    const QStringList all = {"a.mp3", "10", "900", "5",    "6",  "70", "b.mp3", "20", "800", "7",
                             "8",     "60", "2",   "1500", "40", "30", "-1",    "0",  "1",   "-1"};
    return all.mid(0, n).join(QStringLiteral("***"));
}

// The baseline that rejected input and Assign(nullptr) must both leave behind; cleared volumes are
// 100, not 0.
void expectCleared(const TSlideAudio& a) {
    EXPECT_TRUE(a.SlideTrack->FileName.isEmpty());
    EXPECT_EQ(a.MusicVolume, 100);
    EXPECT_EQ(a.RecordsVolume, 100);
    EXPECT_FALSE(a.MusicMute);
    EXPECT_EQ(a.SlideTrackStartType, 0);
}

} // namespace

TEST(SlideAudioTest, OlderStringsByValueCount) {
    TSlideAudio a;
    for (int n : {0, 13}) {
        // A value other than the cleared 100, so the check fails if a too short string returns
        // early without clearing.
        a.MusicVolume = 5;
        a.LoadFromStringOld(oldString(n));
        expectCleared(a);
    }
    // From 14 values on, both tracks and the start settings are read; 19 is still one short of the
    // volumes and mutes.
    for (int n : {14, 19}) {
        a.LoadFromString(oldString(n));
        EXPECT_EQ(a.SlideTrack->FileName, "a.mp3") << n;
        EXPECT_EQ(a.SlideTrack->CutEnd, 900);
        EXPECT_EQ(a.SlideTrack->FaderOut, 6);
        EXPECT_EQ(a.TransitionTrack->FileName, "b.mp3");
        EXPECT_EQ(a.TransitionTrack->VolumeTrack, 60);
        EXPECT_EQ(a.SlideTrackStartType, 2);
        EXPECT_EQ(a.SlideTrackStartTime, 1500);
        EXPECT_EQ(a.MusicVolume, 100) << "volumes need all 20 values";
        EXPECT_FALSE(a.MusicMute);
    }
    a.LoadFromString(oldString(20));
    EXPECT_EQ(a.MusicVolume, 40);
    EXPECT_EQ(a.RecordsVolume, 30);
    // The flags at the end of the list are -1, 0, 1, -1: both -1 and 1 read as true, and only the
    // 0 for the records is false.
    EXPECT_TRUE(a.MusicMute);
    EXPECT_FALSE(a.RecordsMute);
    EXPECT_TRUE(a.SlideTrack->Mute);
    EXPECT_TRUE(a.TransitionTrack->Mute);

    a.LoadFromString(QString(oldString(20)).replace("40", "x")); // a bad number keeps the cleared value
    EXPECT_EQ(a.MusicVolume, 100);
}

TEST(SlideAudioTest, StringRoundTripKeepsEverythingAndOddFileNames) {
    TSlideAudio a;
    a.SlideTrack->FileName = "/m/<odd> & \"x\".mp3";
    a.SlideTrack->Title = "a > b & c < d";
    // Too large for 32 bits, so a narrowed duration would not survive the round trip.
    a.SlideTrack->Duration = 123456789012LL;
    a.SlideTrack->CutBegin = 100;
    a.SlideTrack->CutEnd = 5000;
    a.SlideTrack->FaderIn = 700;
    a.SlideTrack->FaderOut = 800;
    a.SlideTrack->VolumeTrack = 55;
    a.SlideTrack->Mute = true;
    a.SlideTrack->VolumeMapControl.AddPoint({3000, 20}, false);
    a.SlideTrack->VolumeMapControl.AddPoint({1000, 80}, false); // stored order, not sorted
    // The name itself contains an entity. Unescaping once too often would turn it into "t&.wav".
    a.TransitionTrack->FileName = "t&amp;.wav";
    a.TransitionTrack->FaderOut = 250;
    a.SlideTrackStartType = 2;
    a.SlideTrackStartTime = 1500;
    a.MusicVolume = 30;
    a.RecordsVolume = 40;
    a.RecordsMute = true;

    const QString s = a.SaveToString();
    EXPECT_TRUE(s.startsWith("**ot**"));
    // The XML is stored escaped, so no raw tag may show in the string.
    EXPECT_FALSE(s.contains('<'));
    TSlideAudio b;
    b.LoadFromString(s);
    EXPECT_EQ(b.SlideTrack->FileName, a.SlideTrack->FileName);
    EXPECT_EQ(b.SlideTrack->Title, a.SlideTrack->Title);
    EXPECT_EQ(b.SlideTrack->Duration, 123456789012LL);
    EXPECT_EQ(b.SlideTrack->CutEnd, 5000);
    EXPECT_EQ(b.SlideTrack->FaderIn, 700);
    EXPECT_EQ(b.SlideTrack->FaderOut, 800);
    EXPECT_EQ(b.SlideTrack->VolumeTrack, 55);
    EXPECT_TRUE(b.SlideTrack->Mute);
    ASSERT_EQ(b.SlideTrack->VolumeMapControl.Count(), 2);
    EXPECT_EQ(b.SlideTrack->VolumeMapControl.GetPoint(0).Time, 3000);
    EXPECT_EQ(b.SlideTrack->VolumeMapControl.GetPoint(1).Volume, 80);
    EXPECT_EQ(b.TransitionTrack->FileName, "t&amp;.wav");
    EXPECT_EQ(b.TransitionTrack->FaderOut, 250);
    EXPECT_EQ(b.SlideTrackStartType, 2);
    EXPECT_EQ(b.SlideTrackStartTime, 1500);
    EXPECT_EQ(b.MusicVolume, 30);
    EXPECT_EQ(b.RecordsVolume, 40);
    EXPECT_TRUE(b.RecordsMute);

    TSlideAudio c;
    c.Assign(&a);
    // Comparing the saved strings covers every saved field at once, including the envelope points
    // and their order.
    EXPECT_EQ(c.SaveToString(), s);
    c.Assign(nullptr);
    expectCleared(c);
}

TEST(SlideAudioTest, StringsWithoutFadersReadThemAsZero) {
    TSlideAudio a;
    // Nonzero faders, so a key that escaped the removal below would load as 900 instead of 0.
    a.SlideTrack->FaderIn = 900;
    a.TransitionTrack->FaderOut = 900;
    QString s = UnescapeLayerXml(a.SaveToString());
    // An older writer had no FI/FO keys.
    s.remove(QRegularExpression("<F[IO]>[^<]*</F[IO]>"));
    ASSERT_FALSE(s.contains("FI"));
    TSlideAudio b;
    // Set beforehand so that the 0 must come from the load, not from construction.
    b.SlideTrack->FaderIn = 5;
    b.LoadFromString(EscapeLayerXml(s));
    EXPECT_EQ(b.SlideTrack->FaderIn, 0);
    EXPECT_EQ(b.TransitionTrack->FaderOut, 0);
}

TEST(SlideAudioTest, AnEnvelopeCountBeyondItsPointsReadsOnlyThePoints) {
    TSlideAudio a;
    a.SlideTrack->VolumeMapControl.AddPoint({10, 50}, false);
    QString s = UnescapeLayerXml(a.SaveToString());
    s.replace("<Count>1</Count>", "<Count>2000000000</Count>");
    // QString::replace does nothing without a match, so this proves the damaged count is really in
    // the text.
    ASSERT_TRUE(s.contains("2000000000"));
    TSlideAudio b;
    b.LoadFromString(EscapeLayerXml(s));
    EXPECT_EQ(b.SlideTrack->VolumeMapControl.Count(), 1);

    // The prefix selects the XML form, but the body does not parse; the result is the cleared
    // state.
    b.LoadFromString("**ot**not xml at all");
    expectCleared(b);
}
