// The controls' shipped artwork: every picture the Dress routines ask for is
// in the program folder and fits the control's geometry; a program folder
// without it leaves the slots empty and names what is missing.
#include "ControlArt.h"
#include "CutBar.h"
#include "ImageButton.h"
#include "ImageLists.h"
#include "ImagePanel.h"
#include "ImageScrollBar.h"
#include "KeyFrameBrowser.h"
#include "PosBar.h"
#include "ProgramFolder.h"
#include "VeyCategorysPanel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ControlArt, EveryControlFindsItsPictures) {
    TImageButton button;
    TImageScrollBar scroll;
    TPosbar pos;
    TCutBar cut;
    TVeyKnob knob;
    TVeyCategorysPanel panel;
    TImagePanel strip;
    TKeyFrameBrowser keys;
    DressImageButton(button);
    DressImageScrollBar(scroll);
    DressPosbar(pos);
    DressCutBar(cut);
    DressKnob(knob);
    DressCategorysPanel(panel);
    DressImagePanel(strip);
    DressKeyFrameBrowser(keys);
    EXPECT_TRUE(MissingControlArt().isEmpty()) << qPrintable(MissingControlArt().join(QLatin1Char(' ')));

    // Sizes the controls' layouts rely on: rows as high as the panel's
    // default rows, a thumb centred on its point, a track ramp setting the
    // cut bar's thickness, picture alpha kept.
    EXPECT_EQ(panel.Picture(TVeyCategorysPanel::ItemImageMiddleNormal).height(), panel.ItemHeight);
    EXPECT_EQ(panel.Picture(TVeyCategorysPanel::SubItemImageMiddleSelect).height(), panel.SubItemHeight);
    EXPECT_GT(panel.Picture(TVeyCategorysPanel::ItemImageMiddleNormal).width(),
              48); // wide enough to be fitted
    EXPECT_EQ(button.NormalImage().size(), QSize(120, 32));
    EXPECT_EQ(pos.TrackStart(), 6);
    EXPECT_EQ(cut.TrackStart(), 5);
    EXPECT_EQ(cut.Size(), 6);
    const QImage thumb = ControlArt(QStringLiteral("PosBar.CutLeft"));
    EXPECT_TRUE(thumb.hasAlphaChannel());
    EXPECT_EQ(qAlpha(thumb.pixel(0, 0)), 0); // the left handle's empty corner
}

TEST(ControlArt, AProgramFolderWithoutArtLeavesTheSlotsEmpty) {
    const QString saved = ProgramFolder();
    QTemporaryDir empty;
    SetProgramFolder(empty.path() + QLatin1Char('/'));
    EXPECT_TRUE(ControlArt(QStringLiteral("Knob.Knob")).isNull());
    TPosbar pos;
    DressPosbar(pos);
    EXPECT_EQ(pos.TrackStart(), 0);
    SetProgramFolder(saved);
    EXPECT_TRUE(MissingControlArt().contains(QStringLiteral("Knob.Knob")));
    EXPECT_TRUE(MissingControlArt().contains(QStringLiteral("PosBar.Thumb")));
    EXPECT_FALSE(ControlArt(QStringLiteral("Knob.Knob")).isNull());
}

// A picture a control still holds stays decoded; one nobody holds is read
// again from the program folder when next asked for, unchanged.
TEST(ControlArt, PicturesNoControlHoldsAreDecodedAgainWhenAskedFor) {
    const QString heldName = QStringLiteral("Knob.Knob"), droppedName = QStringLiteral("PosBar.CutLeft");
    const QImage held = ControlArt(heldName);
    const QImage droppedBefore = ControlArt(droppedName).copy(); // a copy of its own, not the cache's
    ASSERT_FALSE(held.isNull());
    ASSERT_FALSE(droppedBefore.isNull());
    const qint64 droppedKey = ControlArt(droppedName).cacheKey();
    EXPECT_EQ(ControlArt(droppedName).cacheKey(), droppedKey) << "kept while nothing asked it to go";

    ForgetUnusedControlArt();
    EXPECT_EQ(ControlArt(heldName).cacheKey(), held.cacheKey()) << "a held picture was dropped";
    const QImage droppedAfter = ControlArt(droppedName);
    EXPECT_NE(droppedAfter.cacheKey(), droppedKey) << "a picture nobody held was kept";
    EXPECT_EQ(droppedAfter, droppedBefore);
}

// The lists' pictures (the editor's layer icons) go the same way: nothing
// else keeps them once no control holds them.
TEST(ControlArt, ListPicturesNoControlHoldsAreDecodedAgainWhenAskedFor) {
    const QImage before = ImageListPicture(TImageList::ImageListLayerIcons, 9).copy();
    ASSERT_FALSE(before.isNull());
    const qint64 key = ImageListPicture(TImageList::ImageListLayerIcons, 9).cacheKey();
    EXPECT_EQ(ImageListPicture(TImageList::ImageListLayerIcons, 9).cacheKey(), key) << "decoded once";
    ForgetUnusedControlArt();
    const QImage after = ImageListPicture(TImageList::ImageListLayerIcons, 9);
    EXPECT_NE(after.cacheKey(), key) << "a list picture nobody held was kept";
    EXPECT_EQ(after, before);
}
