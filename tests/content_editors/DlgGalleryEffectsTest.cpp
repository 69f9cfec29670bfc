// The glow gallery's categories (the all-categories entry first, presets in
// any letter case, none without its picture) and its choice, the snow
// gallery's groups; both also as real windows, screenshots probed.
#include "DlgGalleryEffects.h"
#include "LanguageScope.h"
#include "ParticlesTestSupport.h"
#include "ScreenGrab.h"
#include "TThumbnailGrid.h"
#include "TextFiles.h"
#include "TextFit.h"
#include "VeyParticlesPresets.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void writePreset(const QString& Folder, const QString& Name, const char* PictureExt = "jpg",
                 const char* PresetExt = "ftf") {
    TFirePreset preset;
    preset.Name = Name;
    ASSERT_TRUE(preset.SaveToFile(Folder + Name + QLatin1Char('.') + QLatin1String(PresetExt)));
    if (PictureExt) {
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        ASSERT_TRUE(picture.save(Folder + Name + QLatin1Char('.') + QLatin1String(PictureExt), "JPG"));
    }
}

QStringList captions(const TThumbnailGrid& View) {
    QStringList out;
    for (int i = 0; i < View.Count(); ++i)
        out << View.Item(i).Caption;
    return out;
}

// The second snow group's folder with a picture under each of Names.
QString leavesWith(const wctest::TPresetFolders& Folders, std::initializer_list<const char*> Names) {
    const QString leaves = Folders.program(QStringLiteral("Resources/SnowEffects/Category 2/"));
    QImage picture(30, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    for (const char* name : Names)
        picture.save(leaves + QLatin1String(name), "JPG");
    return leaves;
}

// Shipped names: no Russian letter under English; under German none left
// as the English file name.
void expectNamedIn(int Language, const QStringList& Names, const QString& Where) {
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    static const QRegularExpression english(QStringLiteral("^(Effect \\d+|Default|Burning|Fire star|Ice ring|"
                                                           "Emerald glow|Violet heart|Sparkling text)"));
    for (const QString& name : Names) {
        EXPECT_FALSE(name.contains(cyrillic)) << qPrintable(Where + QLatin1Char(' ') + name);
        if (Language == 2) {
            EXPECT_FALSE(name.contains(english)) << qPrintable(Where + QLatin1Char(' ') + name);
        }
    }
}

} // namespace

TEST(GalleryFire, CategoriesOfferPresetsWithTheirPicturesInAnyLetterCase) {
    wctest::TPresetFolders folders;
    const QString first = folders.program(QStringLiteral("Resources/Particles/Gallery/A fire/"));
    const QString second = folders.program(QStringLiteral("Resources/Particles/Gallery/B glow/"));
    writePreset(first, QStringLiteral("Blaze"));
    writePreset(first, QStringLiteral("Capital"), "jpg", "FTF");
    writePreset(first, QStringLiteral("No picture"), nullptr);
    writePreset(second, QStringLiteral("Aura"));

    TFormGalleryFire gallery;
    gallery.FillCategoryList();
    ASSERT_EQ(gallery.ListBoxFolders->count(), 3);
    EXPECT_EQ(captions(*gallery.View),
              QStringList({QStringLiteral("Blaze"), QStringLiteral("Capital"), QStringLiteral("Aura")}))
        << "all categories, the first one's presets first";
    EXPECT_TRUE(gallery.PresetsList[1].endsWith(QLatin1String("Capital.FTF")));
    EXPECT_TRUE(gallery.ButtonOk->isEnabled());

    gallery.ListBoxFolders->setCurrentRow(2);
    EXPECT_EQ(captions(*gallery.View), QStringList({QStringLiteral("Aura")}));
    gallery.ButtonOkClick();
    EXPECT_EQ(gallery.result(), 1);
    EXPECT_EQ(gallery.SelectPreset, second + QStringLiteral("Aura.ftf"));

    // A preset removed after the listing closes the gallery with Cancel.
    TFormGalleryFire again;
    again.FillCategoryList();
    again.ListBoxFolders->setCurrentRow(1);
    ASSERT_TRUE(QFile::remove(first + QStringLiteral("Blaze.ftf")));
    again.ButtonOkClick();
    EXPECT_EQ(again.result(), 2);
}

TEST(GalleryFire, AnEmptyGalleryShowsItsNoteAndCannotConfirm) {
    wctest::TPresetFolders folders;
    TFormGalleryFire gallery;
    gallery.FillCategoryList();
    EXPECT_EQ(gallery.ListBoxFolders->count(), 1);
    EXPECT_FALSE(gallery.ButtonOk->isEnabled());
    EXPECT_FALSE(gallery.LabelEmpty->isHidden());
}

TEST(GallerySnow, GroupsListTheirPreviewsAndTheChoiceIsThePreview) {
    wctest::TPresetFolders folders;
    const QString leaves = leavesWith(folders, {"Maple 10.jpg", "Maple 2.JPG", "1.png"});
    TFormGallerySnow gallery;
    EXPECT_EQ(gallery.View->Count(), 0);
    EXPECT_FALSE(gallery.ButtonOk->isEnabled());
    QTest::mouseClick(gallery.ButtonTypeLayer[1], Qt::LeftButton);
    EXPECT_EQ(captions(*gallery.View), QStringList({QStringLiteral("Maple 2"), QStringLiteral("Maple 10")}));
    EXPECT_TRUE(gallery.ButtonOk->isEnabled());
    EXPECT_TRUE(gallery.LabelEmpty->isHidden());
    EXPECT_EQ(gallery.GetSelectedPreview(), leaves + QStringLiteral("Maple 2.JPG"));
}

// A gallery shown and active, as the user finds it, for the keys to reach it.
static void shownActive(QDialog& Gallery) {
    Gallery.show();
    Gallery.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Gallery, wctest::waitBoundMs()));
}

// A double click as the system sends it: a click, then the second press.
static void doubleClickThumbnail(TThumbnailGrid& View, int Index) {
    const QPoint at = View.ItemRect(Index).center();
    QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(View.viewport(), Qt::LeftButton, {}, at);
}

// The ways a user confirms or leaves the snow gallery: a double click on a
// thumbnail, Enter in the view, Enter on the focused Cancel (which cancels)
// and Enter on a focused group button (which shows that group).
TEST(GallerySnow, ADoubleClickOrEnterAddsAndCancelOrAGroupButtonTakeTheirOwnEnter) {
    wctest::TPresetFolders folders;
    const QString leaves = leavesWith(folders, {"Maple 1.jpg", "Maple 2.jpg"});
    {
        TFormGallerySnow gallery;
        shownActive(gallery);
        QTest::mouseClick(gallery.ButtonTypeLayer[1], Qt::LeftButton);
        doubleClickThumbnail(*gallery.View, 1);
        EXPECT_FALSE(gallery.isVisible());
        EXPECT_EQ(gallery.result(), 1);
        EXPECT_EQ(gallery.GetSelectedPreview(), leaves + QStringLiteral("Maple 2.jpg"));
    }
    {
        TFormGallerySnow gallery;
        shownActive(gallery);
        // The group clicked, then a thumbnail: Enter goes to the gallery, not
        // to the group button clicked before.
        QTest::mouseClick(gallery.ButtonTypeLayer[1], Qt::LeftButton);
        QTest::mouseClick(gallery.View->viewport(), Qt::LeftButton, {}, gallery.View->ItemRect(1).center());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(gallery.result(), 1);
        EXPECT_EQ(gallery.GetSelectedPreview(), leaves + QStringLiteral("Maple 2.jpg"));
    }
    {
        TFormGallerySnow gallery;
        shownActive(gallery);
        QTest::mouseClick(gallery.ButtonTypeLayer[1], Qt::LeftButton);
        ASSERT_TRUE(gallery.ButtonOk->isEnabled());
        gallery.ButtonTypeLayer[2]->setFocus();
        QTest::keyClick(gallery.ButtonTypeLayer[2], Qt::Key_Return);
        EXPECT_TRUE(gallery.isVisible()) << "Enter on a group button added a preview";
        EXPECT_EQ(gallery.ActiveGroup(), 2);
        gallery.ButtonCancel->setFocus();
        QTest::keyClick(gallery.ButtonCancel, Qt::Key_Return);
        EXPECT_FALSE(gallery.isVisible());
        EXPECT_EQ(gallery.result(), 2) << "Enter on Cancel took the preview";
    }
}

// The glow gallery by the mouse and keys: a category clicked or reached by
// the arrow keys, a thumbnail double-clicked; Enter on the focused Cancel
// cancels.
TEST(GalleryFire, ACategoryClickedAThumbnailDoubleClickedAndCancelByEnter) {
    wctest::TPresetFolders folders;
    const QString first = folders.program(QStringLiteral("Resources/Particles/Gallery/A fire/"));
    const QString second = folders.program(QStringLiteral("Resources/Particles/Gallery/B glow/"));
    writePreset(first, QStringLiteral("Blaze"));
    writePreset(second, QStringLiteral("Aura"));
    writePreset(second, QStringLiteral("Halo"));
    {
        TFormGalleryFire gallery;
        shownActive(gallery);
        QListWidget* list = gallery.ListBoxFolders;
        ASSERT_EQ(list->count(), 3);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        EXPECT_EQ(captions(*gallery.View), QStringList({QStringLiteral("Aura"), QStringLiteral("Halo")}));
        QTest::keyClick(list, Qt::Key_Up);
        EXPECT_EQ(captions(*gallery.View), QStringList({QStringLiteral("Blaze")}));
        QTest::keyClick(list, Qt::Key_Down);
        doubleClickThumbnail(*gallery.View, 1);
        EXPECT_FALSE(gallery.isVisible());
        EXPECT_EQ(gallery.result(), 1);
        EXPECT_EQ(gallery.SelectPreset, second + QStringLiteral("Halo.ftf"));
    }
    {
        TFormGalleryFire gallery;
        shownActive(gallery);
        ASSERT_TRUE(gallery.ButtonOk->isEnabled());
        gallery.ButtonCancel->setFocus();
        QTest::keyClick(gallery.ButtonCancel, Qt::Key_Return);
        EXPECT_FALSE(gallery.isVisible());
        EXPECT_EQ(gallery.result(), 2) << "Enter on Cancel took the preset";
        EXPECT_TRUE(gallery.SelectPreset.isEmpty());
    }
    {
        // Enter in the category list just clicked takes its first preset.
        TFormGalleryFire gallery;
        shownActive(gallery);
        QListWidget* list = gallery.ListBoxFolders;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(gallery.result(), 1);
        EXPECT_EQ(gallery.SelectPreset, second + QStringLiteral("Aura.ftf"));
    }
}

// The category list as drawn: a folder before each name, the chosen entry on
// the blue gradient of a white list, from (154, 234, 253) at its top to
// (72, 157, 242) at its bottom.
TEST(GalleryFire, CategoriesShowAFolderAndTheChosenOneOnAGradient) {
    wctest::TPresetFolders folders;
    writePreset(folders.program(QStringLiteral("Resources/Particles/Gallery/A fire/")),
                QStringLiteral("Blaze"));
    TFormGalleryFire gallery;
    shownActive(gallery);
    QListWidget* list = gallery.ListBoxFolders;
    ASSERT_EQ(list->count(), 2);
    ASSERT_EQ(list->palette().color(QPalette::Base), QColor(Qt::white));
    const QImage shot = list->viewport()->grab().toImage();
    const auto near = [](QColor A, QColor B) {
        return std::abs(A.red() - B.red()) < 16 && std::abs(A.green() - B.green()) < 16 &&
               std::abs(A.blue() - B.blue()) < 16;
    };
    const QRect chosen = list->visualItemRect(list->item(0));
    const QColor top = shot.pixelColor(chosen.right() - 3, chosen.top());
    const QColor bottom = shot.pixelColor(chosen.right() - 3, chosen.bottom());
    EXPECT_TRUE(near(top, QColor(154, 234, 253))) << qPrintable(top.name());
    EXPECT_TRUE(near(bottom, QColor(72, 157, 242))) << qPrintable(bottom.name());
    // The folder's yellow 8 pixels in, on the other entry's white.
    const QRect other = list->visualItemRect(list->item(1));
    int yellow = 0;
    for (int x = other.left() + 8; x < other.left() + 24; ++x)
        yellow += near(shot.pixelColor(x, other.center().y() + 2), QColor(250, 204, 92));
    EXPECT_GT(yellow, 4) << "no folder icon";
    EXPECT_EQ(shot.pixelColor(other.right() - 3, other.center().y()), QColor(Qt::white));
}

// The folder's Info.txt names its files per language: the interface
// language's name, else the English one; a file it does not name (one the
// user added) keeps its own name.
TEST(GallerySnow, TheFolderNamesItsPreviewsInTheInterfaceLanguage) {
    wctest::TPresetFolders folders;
    const QString leaves = leavesWith(folders, {"Maple 1.jpg", "Maple 2.jpg", "Mine.jpg"});
    ASSERT_TRUE(
        WriteTextLines(leaves + QStringLiteral("Info.txt"),
                       {QStringLiteral("Maple 1=Maple one"), QStringLiteral("Maple 1-German=Ahorn eins"),
                        QStringLiteral("Maple 2=Maple two"), QStringLiteral("Maple 2-French=Érable deux")},
                       TTextEncoding::teUtf16LE));
    for (const auto& [language, expected] : {std::pair{0, QStringList{"Maple one", "Maple two", "Mine"}},
                                             std::pair{2, QStringList{"Ahorn eins", "Maple two", "Mine"}}}) {
        const auto scope = wctest::BuiltProgramLanguage(language);
        TFormGallerySnow gallery;
        QTest::mouseClick(gallery.ButtonTypeLayer[1], Qt::LeftButton);
        EXPECT_EQ(captions(*gallery.View), expected) << language;
    }
}

// The shipped galleries as the user sees them, at their least and usual
// size, in English and German: every caption fits its control, the glow
// categories are named in the language and, under English, none is Russian.
TEST(EffectGalleryScreens, TheGlowAndSnowGalleries) {
    for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{2, "de"}, std::pair{1, "fr"}}) {
        const auto scope = wctest::BuiltProgramLanguage(language);
        for (const bool smallest : {true, false}) {
            const QString where =
                QStringLiteral("%1-%2").arg(QLatin1String(code), QLatin1String(smallest ? "min" : "default"));
            const auto expectReadable = [&](QWidget& Gallery) {
                for (const wctest::TMisfit& m : wctest::misfits(&Gallery, where))
                    ADD_FAILURE() << qPrintable(m.describe());
                if (language == 0) {
                    EXPECT_EQ(wctest::cyrillicTexts(&Gallery), QStringList()) << qPrintable(where);
                }
            };
            // Shown at the size of this round; the shot once the first
            // thumbnail is drawn (Drawn judges its centre's colour).
            const auto showAndShoot = [&](auto& Gallery, const char* Name, auto Drawn) {
                if (smallest) Gallery.resize(Gallery.minimumSizeHint());
                Gallery.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&Gallery, wctest::waitBoundMs()));
                ASSERT_GT(Gallery.View->Count(), 0) << Name << ": nothing shipped";
                const QPoint thumb = Gallery.View->mapTo(&Gallery, Gallery.View->ItemRect(0).center());
                QColor at;
                const QImage shot = wctest::grabWhen(Gallery, [&](const QImage& s) {
                    at = s.pixelColor(thumb);
                    return at.isValid() && Drawn(at, s);
                });
                wctest::saveScreenshot(shot, QStringLiteral("gallery-%1-").arg(QLatin1String(Name)) + where);
                EXPECT_TRUE(Drawn(at, shot))
                    << Name << ": the first thumbnail is drawn, " << qPrintable(at.name());
                expectReadable(Gallery);
            };
            {
                TFormGalleryFire fire;
                showAndShoot(fire, "fire", [](const QColor& At, const QImage& Shot) {
                    return At != Shot.pixelColor(QPoint(2, Shot.height() / 2)); // not the window's own grey
                });
                // The shipped categories and effects are named in the interface language.
                QStringList categories;
                for (int i = 1; i < fire.ListBoxFolders->count(); ++i)
                    categories << fire.ListBoxFolders->item(i)->text();
                EXPECT_TRUE(categories.contains(QLatin1String(language == 0   ? "Fire shapes"
                                                              : language == 2 ? "Feuerformen"
                                                                              : "Formes de feu")))
                    << qPrintable(where + QLatin1Char(' ') + categories.join(QLatin1String(", ")));
                const QStringList effects = captions(*fire.View);
                EXPECT_TRUE(effects.contains(QLatin1String(language == 0   ? "Burning circle"
                                                           : language == 2 ? "Brennender Kreis"
                                                                           : "Cercle ardent")))
                    << qPrintable(where + QLatin1Char(' ') + effects.join(QLatin1String(", ")));
                expectNamedIn(language, effects, where);
            }
            {
                TFormGallerySnow snow;
                showAndShoot(snow, "snow", [](const QColor& At, const QImage&) {
                    return At.blue() > At.red(); // the previews' night sky
                });
                for (int group = 0; group < 4; ++group) {
                    QTest::mouseClick(snow.ButtonTypeLayer[size_t(group)], Qt::LeftButton);
                    const QStringList effects = captions(*snow.View);
                    EXPECT_TRUE(effects.contains(QLatin1String(language == 0   ? "Effect 1"
                                                               : language == 2 ? "Effekt 1"
                                                                               : "Effet 1")))
                        << qPrintable(where + QLatin1Char(' ') + effects.join(QLatin1String(", ")));
                    expectNamedIn(language, effects, where);
                }
            }
        }
    }
}
