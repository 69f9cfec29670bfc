// The collage filling dialog: slots from the slide's groups, the standard
// preview pictures of PreviewNums.dat, where chosen photos go, what applying
// changes; the paste of a collage from the templates page with the dialog,
// and the silent fill of a preview-only paste; screenshots.
#include "DlgAfterCollage.h"

#include "ActionsTitles.h"
#include "EffectsAndCropData.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "ProgramFolder.h"
#include "ProjectReader.h"
#include "ProjectWriter.h"
#include "ScreenGrab.h"
#include "TThumbnailGrid.h"
#include "TemplateHostFake.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "TextFit.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The host stub counts preview updates and ignores their argument; the paste test reads the
// counter to see that both the paste and the dialog's write-back asked for a render.
class TCollageHost : public templatestest::TTemplateHost {
public:
    int PreviewRenders = 0;
    void UpdatePreviewSlides(bool) override { ++PreviewRenders; }
};

// Members are built in declared order and destroyed in reverse, so the scene exists before the
// host and outlives it. SetUp then prepares the templates home through that host.
class Collage : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp, so without WC_TEST_HOME neither the reset below nor the test
    // body runs.
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        templatestest::ResetTemplatesHome(host);
    }
    // The picture is real, so the dialog can load it. EXPECT is used because ASSERT cannot stand
    // in a function that returns a value. Asking for the same name twice in one test writes the
    // same file again.
    QString photo(const QString& name) {
        const QString file = dir.file(name);
        QImage img(80, 60, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        EXPECT_TRUE(img.save(file));
        return file;
    }
    // A photo placeholder of a group showing the program's gray picture.
    static std::unique_ptr<TVeyLayerImage> place(int group) {
        auto layer = std::make_unique<TVeyLayerImage>();
        layer->GroupID = group;
        // The tests expect a slot read from a layer with this file name to count as empty, which
        // slotFiles shows as "-". Another picture here would make the slot look filled.
        layer->EffectsAndCropData->FileName =
            ProgramFolder() + QStringLiteral("Resources/gray_image_pictavio_pro.jpg");
        return layer;
    }
    // The cast is unchecked: the caller must pass an image layer. The paste test therefore filters
    // with dynamic_cast first, while the apply test may pass all layers because its slide holds
    // nothing but place() layers.
    static QString fileOf(TLayer* layer) {
        return QFileInfo(static_cast<TVeyLayerImage*>(layer)->EffectsAndCropData->FileName).fileName();
    }
    // A collage template folder <Collages>/Travel_1 with a slide of two photo groups.
    QString writeCollage(const QStringList& previewNums) {
        const QString folder = dir.file(QStringLiteral("Collages/Travel_1"));
        QDir().mkpath(folder);
        TSlide slide;
        // The background carries no photo group, so a pasted slide holds a layer that the slots
        // must pass over.
        slide.Add(std::make_unique<TVeyLayerBackground>());
        slide.Add(place(1));
        slide.Add(place(2));
        TProjectFile pf;
        pf.SetFileName(folder + QStringLiteral("/Template.tmpfs"));
        pf.OpenFile(false);
        TElementDocXML* root = pf.AddElementXML(QStringLiteral("PictavioProTemplate"));
        // The slide goes under the root element before the flush, and the file is closed before
        // its path is returned, because the paste reads it back from disk.
        SaveSlideToXML(0, &slide, &pf, root, false, false, nullptr, nullptr, false, false, false, false);
        pf.FlushXML();
        pf.CloseFile();
        // The numbers go into the folder of Template.tmpfs, which is where the silent fill is
        // expected to find them.
        EXPECT_TRUE(WritePreviewNums(folder, previewNums));
        return folder + QStringLiteral("/Template.tmpfs");
    }
    // Lists the slots in grid order by base file name, with "-" for an empty one, so a single
    // comparison checks both where the photos went and which slots stayed free.
    QStringList slotFiles(const TFormAfterCollage& form) const {
        QStringList out;
        for (int i = 0; i < form.BrowserImages->Count(); ++i)
            out << (form.IsEmptySlot(i) ? QStringLiteral("-")
                                        : QFileInfo(form.BrowserImages->Item(i).FileName).fileName());
        return out;
    }

    historytest::TTestScene scene;
    TCollageHost host;
    wctest::TempDir dir;
};

// The groups are added as 5, 1, video 3, 2, 1, 99 and must come out as photo slots 1, 2, 5
// followed by the video slot. Slide order must not leak into slot order.
TEST_F(Collage, SlotsFollowTheGroupsPhotosFirstInGroupOrder) {
    TSlide slide;
    slide.Add(std::make_unique<TVeyLayerBackground>());
    slide.Add(place(5));
    slide.Add(place(1));
    // By number this group would fall between 2 and 5; the tags checked below put it last, because
    // photos precede videos.
    auto video = std::make_unique<TVeyLayerVideo>();
    video->GroupID = 3;
    slide.Add(std::move(video));
    slide.Add(place(2));
    slide.Add(place(1));  // a second layer of group 1
    slide.Add(place(99)); // no group of the dialog's
    TFormAfterCollage form;
    form.ReadFromSlide(&slide);
    EXPECT_EQ(form.CountPhoto, 3);
    EXPECT_EQ(form.CountVideo, 1);
    ASSERT_EQ(form.BrowserImages->Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form.BrowserImages->Item(i).Tag, i < 3 ? kCollagePhotoSlot : kCollageVideoSlot) << i;
    // SlideGroupLayers runs parallel to the slots: index 0 is group 1 with its two layers, index 2
    // is group 5. Group 99 adds neither a slot nor a count.
    EXPECT_EQ(form.SlideGroupLayers[0].size(), 2u) << "both layers of group 1";
    EXPECT_EQ(form.SlideGroupLayers[2][0]->GroupID, 5);
    EXPECT_EQ(form.BrowserImages->SelectedIndex(), 0);
    EXPECT_EQ(form.LabelTitle->text(), CAPTION_COLLAGE_TITLE_3);
    EXPECT_FALSE(form.ButtonAddVideo->isHidden());
}

// Three slots get seven entries: 2, 5 and 7 are taken in turn, 999 has no picture, "../x" and the
// empty entry are not numbers, and 8 finds no slot left. A rejected entry must not use up a slot,
// or the result would have gaps.
TEST_F(Collage, PreviewNumbersFillEmptyPhotoSlotsOnly) {
    TSlide slide;
    slide.Add(place(1));
    slide.Add(place(2));
    slide.Add(place(3));
    TFormAfterCollage form;
    form.ReadFromSlide(&slide);
    EXPECT_EQ(form.LabelTitle->text(), CAPTION_COLLAGE_TITLE_1);
    // A missing picture leaves its slot; a line that is no number is no picture.
    form.AddPhotosFromStandardPreview({"2", "999", "../x", "", "5", "7", "8"});
    EXPECT_EQ(slotFiles(form), QStringList({"2.jpg", "5.jpg", "7.jpg"}));
}

// Where a click on the grid lands: the middle of slot i, in the viewport's
// own coordinates.
QPoint slotCentre(const TFormAfterCollage& form, int i) {
    // ItemRect is in content coordinates, so the scroll offset is subtracted; on a scrolled grid
    // the click would otherwise hit another slot.
    return form.BrowserImages->ItemRect(i).center() - QPoint(0, form.BrowserImages->ViewY());
}

TEST_F(Collage, ChosenPhotosGoToTheClickedEmptySlotFirstAndApplyLeavesEmptySlots) {
    TSlide slide;
    // One layer per group, added in group order, makes layer order equal slot order, which the
    // check after ApplyToSlide relies on.
    for (int g = 1; g <= 4; ++g)
        slide.Add(place(g));
    TFormAfterCollage form;
    int chosen = 0;
    QStringList files{photo("a.jpg"), photo("b.jpg"), photo("c.jpg")};
    // Stands in for the file picker, which would block the test. It captures the list by
    // reference, so assigning to files later changes what the next call returns.
    form.ChooseFiles = [&](bool video) {
        EXPECT_FALSE(video);
        ++chosen;
        return files;
    };
    form.ReadFromSlide(&slide);
    form.show();
    // The mouse events need a window that is laid out and on screen, since slotCentre reads the
    // grid's current geometry.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QWidget* grid = form.BrowserImages->viewport();
    QTest::mouseClick(grid, Qt::LeftButton, {}, slotCentre(form, 1));
    EXPECT_EQ(form.BrowserImages->SelectedIndex(), 1) << "a click selects the slot";
    QTest::mouseClick(grid, Qt::RightButton, {}, slotCentre(form, 3));
    EXPECT_EQ(form.BrowserImages->SelectedIndex(), 1) << "only the left button selects";
    QTest::mouseClick(form.ButtonAddPhoto, Qt::LeftButton);
    EXPECT_EQ(chosen, 1);
    // With slot 1 selected, a.jpg lands there; the rest fill the free slots from the start, b.jpg
    // in slot 0 and c.jpg in slot 2. Slot 3 stays empty as there were three files.
    EXPECT_EQ(slotFiles(form), QStringList({"b.jpg", "a.jpg", "c.jpg", "-"}));
    QTest::mouseClick(grid, Qt::LeftButton, {}, slotCentre(form, 2));
    // Removing empties the selected slot in place; the slots after it do not move up, so every
    // slot keeps its group.
    QTest::mouseClick(form.ButtonDel, Qt::LeftButton);
    EXPECT_EQ(slotFiles(form), QStringList({"b.jpg", "a.jpg", "-", "-"}));
    // A double click on a filled slot replaces its photo with the first one chosen.
    files = {photo("d.jpg")};
    QTest::mouseDClick(grid, Qt::LeftButton, {}, slotCentre(form, 0));
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(form.BrowserImages->SelectedIndex(), 0);
    EXPECT_EQ(slotFiles(form), QStringList({"d.jpg", "a.jpg", "-", "-"}));
    // Filled slots write their file into the group's layer. The two empty ones must leave the gray
    // picture alone rather than write an empty name.
    form.ApplyToSlide(&slide);
    QStringList applied;
    for (TLayer* l : slide.Layers())
        applied << fileOf(l);
    EXPECT_EQ(applied,
              QStringList({"d.jpg", "a.jpg", "gray_image_pictavio_pro.jpg", "gray_image_pictavio_pro.jpg"}));
    EXPECT_TRUE(slide.Modified);
}

// A German user's dialog: the title, subtitle and remove button say which
// kinds the collage asks for, in German; a double click on an empty photo
// slot fills that slot.
TEST_F(Collage, GermanCaptionsFollowTheKindsAndADoubleClickFillsAnEmptySlot) {
    wctest::LanguageScope german(2);
    // The caption suffix follows the kinds: 1 for photos, 2 for video, 3 for both.
    const struct {
        const char* name;
        bool photos, video;
        const QString &title, &subtitle, &del;
    } cases[] = {
        {"both", true, true, CAPTION_COLLAGE_TITLE_3, CAPTION_COLLAGE_SUBTITLE_3, CAPTION_COLLAGE_DEL_3},
        {"photos", true, false, CAPTION_COLLAGE_TITLE_1, CAPTION_COLLAGE_SUBTITLE_1, CAPTION_COLLAGE_DEL_1},
        {"video", false, true, CAPTION_COLLAGE_TITLE_2, CAPTION_COLLAGE_SUBTITLE_2, CAPTION_COLLAGE_DEL_2},
    };
    const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSlide slide;
        if (c.photos) {
            slide.Add(place(1));
            slide.Add(place(2));
        }
        if (c.video) {
            auto video = std::make_unique<TVeyLayerVideo>();
            video->GroupID = 3;
            slide.Add(std::move(video));
        }
        TFormAfterCollage form;
        form.ReadFromSlide(&slide);
        EXPECT_EQ(form.LabelTitle->text(), c.title);
        EXPECT_EQ(form.LabelSubTitle->text(), c.subtitle);
        EXPECT_EQ(form.ButtonDel->text(), c.del);
        // The comparisons above would also pass if caption and label were both empty or both
        // untranslated, so the texts themselves are checked too.
        for (const QString& text : {c.title, c.subtitle, c.del})
            EXPECT_FALSE(text.isEmpty() || text.contains(cyrillic)) << text.toStdString();
        // Just the photos case goes on to the double click, as its slots are all photo slots and
        // the picker must be asked for photos.
        if (!c.photos || c.video) continue;
        int asked = 0;
        form.ChooseFiles = [&](bool video) {
            EXPECT_FALSE(video);
            ++asked;
            return QStringList{photo(QStringLiteral("e.jpg"))};
        };
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Slot 0 is empty as well, so the result {"-", "e.jpg"} proves that the clicked slot is
        // filled and not simply the first free one.
        QTest::mouseDClick(form.BrowserImages->viewport(), Qt::LeftButton, {}, slotCentre(form, 1));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(slotFiles(form), QStringList({"-", "e.jpg"}));
    }
}

TEST_F(Collage, APastedCollageOpensTheDialogAndAPreviewOnlyPasteFillsSilently) {
    const QString file = writeCollage({"3", "4"});
    TActionsTitles titles(&host);
    bool showDialog = true;
    // The flag is handed over by address, so the assignment near the end of the test takes effect
    // without setting it again.
    titles.ShowDlgAfterCollage = &showDialog;
    // Answers message boxes at once, so that none can wait for a user.
    titles.MessageBox = [](const QString&, int, const QString&) { return 1; };
    int dialogs = 0;
    const QString mine = photo("mine.jpg");
    // Takes the place of the modal run: it fills one of the two slots and returns 1, after which
    // the photo is expected in the slide. Leaving the second slot empty tests that its picture is
    // kept.
    titles.RunCollageDialog = [&](TFormAfterCollage& form) {
        ++dialogs;
        form.AddFiles({mine}, false, false);
        return 1;
    };
    ASSERT_TRUE(titles.PasteTemplate(TTemplateSender::BrowserTemplates, file, -1, false, false));
    EXPECT_EQ(dialogs, 1);
    // The pasted slide is looked up as the last one in the container, so this must be read again
    // after the next paste.
    TSlide* pasted = SlideContainer->GetItems(SlideContainer->Count() - 1);
    QStringList files;
    // Keeps image layers with a nonzero GroupID, which drops the background and leaves the two
    // photo places.
    for (TLayer* l : pasted->Layers())
        if (auto* image = dynamic_cast<TVeyLayerImage*>(l); image && image->GroupID) files << fileOf(l);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0], QStringLiteral("mine.jpg"));
    EXPECT_NE(files[1], QStringLiteral("mine.jpg")) << "the slot left empty keeps its picture";
    EXPECT_GE(host.PreviewRenders, 2) << "the paste's and the dialog's";

    // The preview-only paste for the editor: no dialog, the standard pictures.
    ASSERT_TRUE(titles.PasteTemplate(TTemplateSender::BrowserTemplates, file, -1, true, true));
    // The count is still 1 although showDialog is true: the preview-only arguments alone suppress
    // the dialog.
    EXPECT_EQ(dialogs, 1);
    TSlide* preview = SlideContainer->GetItems(SlideContainer->Count() - 1);
    files.clear();
    for (TLayer* l : preview->Layers())
        if (auto* image = dynamic_cast<TVeyLayerImage*>(l); image && image->GroupID) files << fileOf(l);
    EXPECT_EQ(files, QStringList({"3.jpg", "4.jpg"}));
    // Switched off, the dialog stays away.
    showDialog = false;
    // The arguments are those of the first paste, so the flag is the one difference that can keep
    // the dialog away.
    ASSERT_TRUE(titles.PasteTemplate(TTemplateSender::BrowserTemplates, file, -1, false, false));
    EXPECT_EQ(dialogs, 1);
}

// The collages the build ships: their photo places, the counts the page
// shows and the preview pictures that fill them.
TEST_F(Collage, TheShippedCollagesReadWithTheirPlaces) {
    const struct {
        const char* Folder;
        int Photos, Videos;
    } shipped[] = {{"Travel_1", 3, 0}, {"Travel_2", 2, 1}, {"Family_1", 2, 0}};
    // The places in the slide, the lines of Info.txt and the preview numbers must agree. Travel_2
    // has to give 2 photo slots, "Photos=2", "Videos=1" and two numbers; whoever changes a shipped
    // collage must change these together with the table.
    for (const auto& c : shipped) {
        const QString folder =
            ProgramFolder() + QStringLiteral("Templates/Collages/") + QLatin1String(c.Folder);
        TSlide slide;
        ASSERT_TRUE(LoadSlideTemplateFile(SlideContainer.get(), &slide,
                                          folder + QStringLiteral("/Template.tmpfs"), false, true, false,
                                          true, false))
            << c.Folder;
        TFormAfterCollage form;
        form.ReadFromSlide(&slide);
        EXPECT_EQ(form.CountPhoto, c.Photos) << c.Folder;
        QStringList info;
        ASSERT_TRUE(ReadTextLines(folder + QStringLiteral("/Info.txt"), &info)) << c.Folder;
        EXPECT_TRUE(info.contains(QStringLiteral("Photos=%1").arg(c.Photos))) << c.Folder;
        EXPECT_TRUE(info.contains(QStringLiteral("Videos=%1").arg(c.Videos))) << c.Folder;
        EXPECT_EQ(ReadPreviewNums(folder).size(), c.Photos) << c.Folder;
        EXPECT_FALSE(QImage(folder + QStringLiteral("/Preview.jpg")).isNull()) << c.Folder;
    }
    EXPECT_TRUE(QFileInfo(ProgramFolder() + QStringLiteral("Templates/Collages/Version.dat")).isFile());
    // QFileInfo gives size 0 for a missing file, so this fails for an absent video as well as for
    // a stub.
    EXPECT_GT(QFileInfo(ProgramFolder() + QStringLiteral("Resources/gray_video_pictavio_pro.avi")).size(),
              1000);
    EXPECT_FALSE(
        QImage(ProgramFolder() + QStringLiteral("Resources/PanZoomPresets/PreviewMin.png")).isNull());
}

// In English and German, at its size (the default is the minimum): the
// texts in the language, fitting their controls, and the slots drawn.
TEST_F(Collage, ScreensAtMinimumAndDefaultSize) {
    // One slide serves both languages, which works because the loop reads it into a form and never
    // applies anything back.
    TSlide slide;
    slide.Add(place(1));
    slide.Add(place(2));
    auto video = std::make_unique<TVeyLayerVideo>();
    video->GroupID = 3;
    slide.Add(std::move(video));
    for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        // The scope is made before the form and lasts for one pass, so the form is built, shown
        // and destroyed in that language.
        const auto scope = wctest::BuiltProgramLanguage(language);
        TFormAfterCollage form;
        form.ReadFromSlide(&slide);
        // Filling one slot of three puts a filled slot, an empty photo slot and an empty video
        // slot into the same screenshot.
        form.AddPhotosFromStandardPreview({"1"});
        EXPECT_EQ(form.size(), form.minimumSize());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, wctest::waitBoundMs()));
        // Drawn: the window's face and the first slot's standard picture.
        const QRect slot = form.BrowserImages->ItemRect(0).translated(
            form.BrowserImages->viewport()->mapTo(&form, QPoint()));
        // A window not yet painted fails here: the corner must be lighter than 100, and the slot's
        // centre must be darker than 250 and differ from the corner.
        const auto drawn = [&](const QImage& s) {
            return s.size() == form.size() && qGray(s.pixel(4, 4)) > 100 &&
                   qGray(s.pixel(slot.center())) < 250 && s.pixel(slot.center()) != s.pixel(4, 4);
        };
        const QImage shot = wctest::grabWhen(form, drawn);
        // Asked again on the returned picture, so a window that never got drawn fails the test
        // instead of just being saved.
        EXPECT_TRUE(drawn(shot));
        const QString where = QStringLiteral("DlgAfterCollage-%1x%2-%3")
                                  .arg(form.width())
                                  .arg(form.height())
                                  .arg(QLatin1String(code));
        wctest::saveScreenshot(shot, where);
        // Every misfit is reported as its own failure, so one run lists them all.
        for (const wctest::TMisfit& m : wctest::misfits(&form, where))
            ADD_FAILURE() << qPrintable(m.describe());
        if (language == 0) {
            EXPECT_EQ(wctest::cyrillicTexts(&form), QStringList()) << qPrintable(where);
        }
    }
}

} // namespace
