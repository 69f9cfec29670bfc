// The project reader without a display: older slides converted (committed
// fixture), transition masks found or drawn at random, placeholder groups,
// track lists, sparse slide lists, template roots, the progress stop, and
// hostile documents (huge counts, deep nesting, unknown kinds, names that
// leave a template's folder, files that are no project) that give a clean
// result and leave the previous scene as it was.
#include "ProjectReader.h"
#include "ProjectWriter.h"

#include "BackgroundData.h"
#include "DocumentFormat.h"
#include "DocumentTestSupport.h"
#include "EffectsAndCropData.h"
#include "Localization.h"
#include "Numbers.h"
#include "SceneState.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TextureContainerGroup.h"
#include "TimeLineModel.h"
#include "VeyEffectLayers.h"
#include "VeyFilesUtils.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using doctest::ScopedProgramFolder;

namespace {

// A fixture that cannot be opened is recorded as a failure without stopping the caller, which then
// goes on with empty text.
QString fixtureText() {
    QFile f(wctest::dataDir() + QStringLiteral("/document/OlderSlides.xml"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

// Writes a container holding the document text XmlText.
bool writeContainer(const QString& path, const QString& xmlText) {
    // The order is open, fill, flush, close: the text goes into the document of a container
    // already opened under its path, and closing it lets the test read the file back through its
    // own TProjectFile.
    TProjectFile pf;
    pf.SetFileName(path);
    pf.OpenFile(false);
    // Text that does not parse ends here, before the flush, so the caller's ASSERT_TRUE stops the
    // test at a malformed literal instead of letting the reader take the blame.
    if (!pf.SimploXML()->LoadFromString(xmlText)) return false;
    pf.FlushXML();
    pf.CloseFile();
    return QFileInfo::exists(path);
}

// Gives a path the backslash form that documents hold, so "/gone/b.mp3" becomes "\gone\b.mp3". The
// parameter is a copy, so the caller's string keeps its native form for later comparison.
QString stored(QString native) {
    native.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return native;
}

// Sets up the global state the reader works against: the decimal separator, the registered layer
// classes, two texture groups and a container. Texture paths can be asked back from the groups,
// which is how tests learn which file was chosen without drawing anything.
class ProjectReader : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixed here so that reading numbers does not depend on the machine; the version 1 fixture
        // holds "1,5" and must read the same everywhere.
        TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
        // Layers are created from the class names in a document, and a name that is not known is
        // left out. Without these two calls the layer counts checked below would come out too
        // small.
        RegisterVeyLayerClasses();
        RegisterVeyEffectLayerClasses();
        for (int i = 0; i < 2; ++i) {
            // The size is set by hand because no graphics context is there to be asked for its
            // limit. The global array points at members of the fixture, so TearDown has to clear
            // it before they are destroyed.
            groups[size_t(i)].mMaxTextureSize = 4096;
            groups[size_t(i)].mThisGpuNum = i;
            TextureContainerGroups[size_t(i)] = &groups[size_t(i)];
        }
        // A new container already holds one slide. Some tests use GetItems(0) straight away, and
        // the refused files test adds a single slide and then expects two.
        SlideContainer = std::make_unique<TSlideContainer>();
        // This global outlives a test, and a successful project load sets it, so a folder left by
        // an earlier test has to go.
        CurrentProjectFolder.clear();
    }
    void TearDown() override {
        // The container goes first, while the group pointers are still set, so that whatever its
        // slides and compositors release can still reach the groups.
        SlideContainer.reset();
        TextureContainerGroups = {nullptr, nullptr};
    }
    // Reads the fixture's element Name into a new slide, in the container
    // (at its index) or on its own (index -1).
    TSlide* readFixture(const QString& name, bool inShow, bool isTemplate = false) {
        // The LANGPREFIX marker becomes the language picture folder relative to the program
        // folder, in stored form. With a program folder "/p/" and pictures in "/p/Lang/", mid()
        // leaves "Lang/" and the marker turns into "\Lang\".
        QString text = fixtureText();
        text.replace(QStringLiteral("LANGPREFIX"),
                     stored(QLatin1Char('/') + GetLangImagesPath().mid(ProgramFolder().size())));
        // The document is kept in a member because the element found in it is still needed by the
        // load below. A second call replaces the document, so elements from an earlier call must
        // not be held.
        fixture.SimploXML()->LoadFromString(text);
        TElementDocXML* e = fixture.GetElementXML(name);
        EXPECT_NE(e, nullptr) << name.toStdString();
        TSlide* slide = new TSlide();
        int index = -1;
        // Ownership passes on at once, to the container or to loose, so the returned pointer is
        // borrowed. A slide read on its own lives until the next such read, when loose.reset
        // deletes it.
        if (inShow)
            index = SlideContainer->Add(slide, true);
        else
            loose.reset(slide);
        LoadSlideFromXML(SlideContainer.get(), slide, index, false, &fixture, e, program.file(QString()),
                         isTemplate, false, false, true);
        return slide;
    }
    // The file of a transition mask the container's compositor of context 0 holds.
    QString maskFile(int32_t num) {
        // The number is an index into the masks of compositor 0, whose texture ID for context 0 is
        // then looked up in groups[0]. A number out of range, such as the -1 of a slide without a
        // mask, gives an empty string; the negative check must come before the cast to size_t.
        const auto& masks = SlideContainer->mSlideAnimation[0]->mMasks;
        if (num < 0 || size_t(num) >= masks.size()) return QString();
        return groups[0].getPath(masks[size_t(num)].ID[0]);
    }
    // Writes 0.jpg to 59.jpg, more than the 0 to 43 a random draw may give. A draw past 43
    // therefore finds a real picture and fails on its number, not on a missing file.
    void shipMasks() {
        QImage grey(4, 4, QImage::Format_RGB32);
        grey.fill(Qt::gray);
        QDir().mkpath(program.file(QStringLiteral("Resources/Transitions")));
        for (int i = 0; i < 60; ++i)
            grey.save(program.file(QStringLiteral("Resources/Transitions/%1.jpg").arg(i)));
    }

    // Declared first and so destroyed last, after the groups and slides that may refer to files in
    // it.
    ScopedProgramFolder program;
    std::array<TTextureContainerGroup, 2> groups;
    TProjectFile fixture;
    // Owner of a slide read outside the container, so that tests can work with a plain pointer.
    std::unique_ptr<TSlide> loose;
};

// ---- older slides -------------------------------------------------------------------------

TEST_F(ProjectReader, Version1RectangleIsConvertedAndSavedAsTheNewVersion) {
    TSlide* slide = readFixture(QStringLiteral("Version1"), false);
    ASSERT_EQ(slide->Count(), 1);
    auto* r = dynamic_cast<TVeyLayerRectangle*>(slide->GetItems(0));
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->radius3, 3);
    ASSERT_EQ(r->mKeyFrames.Count(), 2);
    const TKeyFrame& k0 = *r->mKeyFrames[0];
    const TKeyFrame& k1 = *r->mKeyFrames[1];
    EXPECT_DOUBLE_EQ(k0.KeyFrameValue[KeyFrameValueScaleX], 1);
    EXPECT_DOUBLE_EQ(k0.KeyFrameValue[KeyFrameValueScaleY], 0.5);
    // "1,5" reads on a machine whose separator is ".".
    EXPECT_DOUBLE_EQ(k1.KeyFrameValue[KeyFrameValueScaleY], 3);
    // 2.5 s of a 5 s slide.
    EXPECT_DOUBLE_EQ(k1.time, 0.5);
    EXPECT_EQ(slide->EngineVersion, kSlideDocumentVersion);

    // The slide is saved into a document in memory that was given no file name, and the version is
    // read back from the same element.
    TProjectFile out;
    TElementDocXML* root = out.AddElementXML(QStringLiteral("Slide"));
    SaveSlideToXML(0, slide, &out, root, false, false, nullptr, nullptr, false, false, false, false);
    // The default of 0 makes a missing Ver fail too. The literal 4 pins the number that ends up in
    // the document, which a comparison with the constant would not.
    EXPECT_EQ(out.ReadInteger(root, QStringLiteral("Ver"), 0), 4);
}

TEST_F(ProjectReader, Version3ShadowAndContourRules) {
    // This reference points into the slide held by loose. The second readFixture below deletes
    // that slide, so the checks on old have to stay above it.
    const TKeyFrame& old = *readFixture(QStringLiteral("Version3"), false)->GetItems(0)->mKeyFrames[0];
    EXPECT_DOUBLE_EQ(old.KeyFrameValue[KeyFrameValueShadowContur], 1.014);
    EXPECT_DOUBLE_EQ(old.KeyFrameValue[KeyFrameValueShadowVecX], 2.5);
    EXPECT_DOUBLE_EQ(old.KeyFrameValue[KeyFrameValueShadowVecY], 3.5);
    EXPECT_NEAR(old.KeyFrameValue[KeyFrameValueShadowColorW], 0.5, 0.01);
    // One stored contour value fills both axes here. The slide read further down has its own coY
    // and so ends with 3 and 7.
    EXPECT_DOUBLE_EQ(old.KeyFrameValue[KeyFrameValueConturX], 3);
    EXPECT_DOUBLE_EQ(old.KeyFrameValue[KeyFrameValueConturY], 3);
    // A slide without a length keeps the key frame's time.
    EXPECT_DOUBLE_EQ(old.time, 0);

    // The present version keeps its shadow; coY overrides the single contour.
    const TKeyFrame& now = *readFixture(QStringLiteral("Version4Shadow"), false)->GetItems(0)->mKeyFrames[0];
    EXPECT_DOUBLE_EQ(now.KeyFrameValue[KeyFrameValueShadowContur], 1);
    EXPECT_DOUBLE_EQ(now.KeyFrameValue[KeyFrameValueShadowVecX], 4);
    EXPECT_DOUBLE_EQ(now.KeyFrameValue[KeyFrameValueConturX], 3);
    EXPECT_DOUBLE_EQ(now.KeyFrameValue[KeyFrameValueConturY], 7);
}

TEST_F(ProjectReader, KeyFrameCountZeroKeepsTheClassesKeyFrames) {
    const TLayer& layer = *readFixture(QStringLiteral("NoKeyFrames"), false)->GetItems(0);
    // A count of zero does not empty the list: the one key frame that the layer had from its
    // construction stays.
    ASSERT_EQ(layer.mKeyFrames.Count(), 1);
    // Comparing with a fresh TKeyFrame instead of a number keeps the test right when the default
    // alpha changes.
    EXPECT_DOUBLE_EQ(layer.mKeyFrames[0]->KeyFrameValue[KeyFrameValueAlpha],
                     TKeyFrame().KeyFrameValue[KeyFrameValueAlpha]);
}

// A layer of a class this version does not know, or of none, is left out;
// the slide's other layers are read.
TEST_F(ProjectReader, LayersOfUnknownClassesAreLeftOutAndTheRestRead) {
    const TSlide& slide = *readFixture(QStringLiteral("StrangeClasses"), false);
    ASSERT_EQ(slide.Count(), 2);
    QStringList names;
    for (TLayer* l : slide.Layers())
        names << l->UserName;
    // Sorted because this test is about which layers survive, not about the order in which they
    // are held.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("first"), QStringLiteral("last")}));
}

// ---- transition masks ---------------------------------------------------------------------

TEST_F(ProjectReader, GradientMaskWithoutFileGetsAShippedMaskOrItsFormerKind) {
    shipMasks();
    for (uint32_t seed : {1u, 2u, 3u}) {
        // Fixes the random draw for one pass, so a failure can be repeated. Three seeds give three
        // draws, and each pass adds another slide to the same container.
        TRandomSeedScope random(seed);
        TSlide* slide = readFixture(QStringLiteral("GradientWithoutMask"), true);
        EXPECT_EQ(slide->mAnimation, saGradientMask);
        const QString file = maskFile(slide->mGradientNum);
        ASSERT_FALSE(file.isEmpty());
        bool number = false;
        // The base name of "Resources/Transitions/17.jpg" gives 17. toInt returns 0 for a name
        // that is no number, and 0 lies within the range, so the flag has to be checked along with
        // n.
        const int n = QFileInfo(file).completeBaseName().toInt(&number);
        EXPECT_TRUE(number && n >= 0 && n <= 43) << file.toStdString();
        EXPECT_TRUE(file.startsWith(program.file(QStringLiteral("Resources/Transitions/"))));
    }
    // Read as a template (not in the container): the kind it had comes back.
    TSlide* templ = readFixture(QStringLiteral("GradientWithoutMask"), false);
    // A fresh TSlide supplies the expected kind, and -1 says that no mask is attached. The same
    // fixture element gave a mask above because that slide was in the container, whose compositor
    // holds the masks.
    EXPECT_EQ(templ->mAnimation, TSlide().mAnimation);
    EXPECT_EQ(templ->mGradientNum, -1);
}

TEST_F(ProjectReader, MovedMaskIsFoundByItsFileNameAmongTheShippedOnes) {
    shipMasks();
    // Shipped names are found whatever their letter case.
    QFile::rename(program.file(QStringLiteral("Resources/Transitions")),
                  program.file(QStringLiteral("Resources/TRANSITIONS")));
    // The folder was renamed before this read, so the container can find the picture only by
    // looking past the letter case of the folder's name.
    TSlide* slide = readFixture(QStringLiteral("MovedMask"), true);
    // The path must come back with the folder's name as it is on disk, since a path rebuilt with
    // the usual spelling would name a folder that is not there under that spelling.
    EXPECT_EQ(maskFile(slide->mGradientNum), program.file(QStringLiteral("Resources/TRANSITIONS/7.jpg")));
}

// ---- placeholders -------------------------------------------------------------------------

TEST_F(ProjectReader, PlaceholdersAreNumberedInLayerOrderAndKeepTheirGroup) {
    // The grey picture in the program folder and the language's picture, both
    // as stored (in stored form, not found here).
    TSlide* slide = readFixture(QStringLiteral("Placeholders"), false);
    // Stops here if a layer is missing, before the groups are compared by position.
    ASSERT_EQ(slide->Count(), 4);
    std::vector<int32_t> groupsByLevel;
    // The cast to a reference throws when a layer is of another class, so a wrong layer fails the
    // test instead of being skipped.
    for (TLayer* l : slide->Layers())
        groupsByLevel.push_back(dynamic_cast<TVeyLayerImage&>(*l).GroupID);
    EXPECT_EQ(groupsByLevel, (std::vector<int32_t>{1, 5, 0, 2}));
}

// ---- track lists and projects -------------------------------------------------------------

TEST_F(ProjectReader, TrackListKeepsItsTracksInOrderWithTheFormatsDefaults) {
    // The tracks name files in three ways: an absolute stored path to a file that is there, an
    // absolute path to one that is not, and a bare name that has to be joined to the folder handed
    // to the loader.
    const QString a = program.make(QStringLiteral("music/a.mp3"));
    const QString c = program.make(QStringLiteral("music/c.mp3"));
    TProjectFile pf;
    TElementDocXML* e = pf.AddElementXML(QStringLiteral("Tracks"));
    pf.WriteInteger(e, QStringLiteral("TrackCount"), 3);
    for (const auto& [i, file] : std::vector<std::pair<int, QString>>{
             {0, stored(a)}, {1, QStringLiteral("\\gone\\b.mp3")}, {2, QStringLiteral("c.mp3")}}) {
        TElementDocXML* t = pf.AddElementXML(QStringLiteral("Track%1").arg(i), e);
        pf.WriteString(t, QStringLiteral("FN"), file);
        pf.WriteString(t, QStringLiteral("TL"), QStringLiteral("T%1").arg(i));
        TElementDocXML* sl = pf.AddElementXML(QStringLiteral("SL"), t);
        // The map claims two billion points but holds only point 0, at 500 with volume 40. The
        // reader has to go by what is there: one point is expected, and looping over the claimed
        // count would take very long or use up memory.
        pf.WriteInteger(sl, QStringLiteral("Count"), 2000000000);
        pf.WriteInteger(sl, QStringLiteral("PT0"), 500);
        pf.WriteInteger(sl, QStringLiteral("PV0"), 40);
    }
    TTrackList list;
    // The list starts with values that differ from the defaults. The document says nothing about
    // faders or volume, so the expected true, 3000, 3000 and 100 can only come from the load
    // resetting them.
    list.FadersEnabled = false;
    list.FadersStart = list.FadersEnd = 1;
    list.Volume = 7;
    LoadTrackListFromXML(&pf, e, &list, program.file(QStringLiteral("music/")));
    // The absolute name away stays in its place, empty to playback until it is back.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetTrack(0)->Title, QStringLiteral("T0"));
    EXPECT_EQ(list.GetTrack(1)->FileName, QStringLiteral("/gone/b.mp3"));
    // The lost track is kept with its name turned to native slashes. Dropping it would move c.mp3
    // up to index 1 and lose the entry for good at the next save.
    EXPECT_TRUE(list.GetTrack(1)->IsEmpty());
    EXPECT_EQ(list.GetTrack(2)->FileName, c);
    EXPECT_TRUE(list.FadersEnabled);
    EXPECT_EQ(list.FadersStart, 3000);
    EXPECT_EQ(list.FadersEnd, 3000);
    EXPECT_EQ(list.Volume, 100);
    ASSERT_EQ(list.GetTrack(0)->VolumeMapControl.Count(), 1);
    EXPECT_EQ(list.GetTrack(0)->VolumeMapControl.GetPoint(0).Volume, 40);
}

// Builds a project document: settingsExtra goes inside Settings, where SlideCount belongs, and
// tail follows the slides, which is where tests put Tracks. DefTime is 9 in each document made
// here.
QString projectText(const QString& settingsExtra, const QString& slides, const QString& tail = QString()) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ReelworksPRO><Settings><DefTime>9</DefTime>") +
           settingsExtra + QStringLiteral("</Settings>") + slides + tail + QStringLiteral("</ReelworksPRO>");
}

// QString::arg replaces every occurrence of the lowest marker, so one index fills both the opening
// and the closing tag. slideText(2, 4) gives a Slide2 element with a TimeLength of 4 and one
// clipart layer.
QString slideText(int i, double length) {
    return QStringLiteral("<Slide%1><Ver>4</Ver><TimeLength>%2</TimeLength><LayerCount>1</LayerCount>"
                          "<Layer0><Class>TVeyLayerClipart</Class></Layer0></Slide%1>")
        .arg(i)
        .arg(length);
}

TEST_F(ProjectReader, SlideCountWithGapsReadsThePresentSlides) {
    wctest::TempDir dir;
    const QString file = dir.file(QStringLiteral("gaps.qvxp"));
    // The count is 3 but the slides are 0, 2 and 3. Index 1 is a gap to step over, and index 3
    // lies past the count, so the lengths 3 and 4 are read and the slide of length 9 is not.
    ASSERT_TRUE(
        writeContainer(file, projectText(QStringLiteral("<SlideCount>3</SlideCount><Aspect>6</Aspect>"),
                                         slideText(0, 3) + slideText(2, 4) + slideText(3, 9))));
    TSlideShowSettings settings;
    TTrackList tracks, records;
    ASSERT_TRUE(LoadSlideShowFromFile(file, SlideContainer.get(), &tracks, &records, &settings, false, false,
                                      false, nullptr, true));
    // Two, not three: the slide a new container starts with is replaced by those from the file.
    ASSERT_EQ(SlideContainer->Count(), 2);
    EXPECT_DOUBLE_EQ(SlideContainer->GetItems(0)->mTimeLength, 3);
    EXPECT_DOUBLE_EQ(SlideContainer->GetItems(1)->mTimeLength, 4);
    EXPECT_EQ(SlideContainer->GetAspectType(), 6);
    EXPECT_FLOAT_EQ(settings.DefaultTimeLength, 9);
    EXPECT_EQ(CurrentProjectFolder, dir.path() + QLatin1Char('/'));
    // Missing track lists read as empty lists with the format's defaults.
    EXPECT_EQ(records.Count(), 0);
    EXPECT_TRUE(records.FadersEnabled);
    EXPECT_EQ(records.FadersStart, 3000);
}

// Stands in for a user who presses stop while a project loads: the flag is raised from inside the
// progress call. The stop pointer must be set before the load starts, because the first position
// above 0 writes through it.
class TStoppingBar : public TProgressBarIntf {
public:
    TStopFlag* stop = nullptr;
    std::vector<int> positions;
    int Position() const override { return positions.empty() ? 0 : positions.back(); }
    void SetPosition(int position) override {
        positions.push_back(position);
        // The opening report of 0 must not stop the load, or no slide would be read and the test
        // could not show that finished slides are kept.
        if (position > 0) *stop = true;
    }
};

TEST_F(ProjectReader, StopThroughTheProgressKeepsTheSlidesReadAndSkipsTheTracks) {
    wctest::TempDir dir;
    const QString file = dir.file(QStringLiteral("three.qvxp"));
    const QString music = dir.file(QStringLiteral("m.mp3"));
    // Opening the temporary for writing creates an empty file, and its destructor closes it again.
    // The track's file is thus present, so an empty track list after the stop is not due to a
    // missing file.
    QFile(music).open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeContainer(
        file,
        projectText(
            QStringLiteral("<SlideCount>3</SlideCount>"), slideText(0, 1) + slideText(1, 2) + slideText(2, 3),
            QStringLiteral("<Tracks><TrackCount>1</TrackCount><Track0><FN>m.mp3</FN></Track0></Tracks>"))));
    TStopFlag stop{false};
    TStoppingBar bar;
    bar.stop = &stop;
    TProgressData progress;
    progress.IsStop = &stop;
    progress.ProgressBar = &bar;
    TTrackList tracks;
    TSlideShowSettings settings;
    EXPECT_FALSE(LoadSlideShowFromFile(file, SlideContainer.get(), &tracks, nullptr, &settings, false, false,
                                       false, &progress, true));
    EXPECT_EQ(SlideContainer->Count(), 1);
    EXPECT_EQ(tracks.Count(), 0);
    // After one of three slides the position is 100 * 1 / 3, which is 33 in whole numbers. That
    // report raises the flag, and no further report follows it.
    EXPECT_EQ(bar.positions, (std::vector<int>{0, 33}));

    // The flag is still raised from the first load and would stop the second one as well. The
    // recording bar is not used again, since progress gets another bar below.
    stop = false;
    bar.stop = nullptr;
    struct TPlainBar : TProgressBarIntf {
        int p = 0;
        int Position() const override { return p; }
        void SetPosition(int position) override { p = position; }
    } plain;
    progress.ProgressBar = &plain;
    EXPECT_TRUE(LoadSlideShowFromFile(file, SlideContainer.get(), &tracks, nullptr, &settings, false, false,
                                      false, &progress, true));
    // The second load starts from a container holding the one slide that was kept. Three slides
    // instead of four show that it replaces that slide and does not add to it.
    EXPECT_EQ(SlideContainer->Count(), 3);
    EXPECT_EQ(tracks.Count(), 1);
    EXPECT_EQ(plain.p, 100);
}

TEST_F(ProjectReader, TemplateRootOfAnotherNameIsRefusedAndLeavesTheSlideEmpty) {
    wctest::TempDir dir;
    // The first two differ from the accepted root in letter case alone, so the name is compared
    // exactly. The third is the root of a project, which is no template even though its content
    // would read as a slide.
    for (const QString& root : {QStringLiteral("pictavioprotemplate"), QStringLiteral("PICTAVIOPROTEMPLATE"),
                                QStringLiteral("ReelworksPRO")}) {
        const QString file = dir.file(root + QStringLiteral(".tmpfs"));
        ASSERT_TRUE(
            writeContainer(file, QStringLiteral("<%1><Ver>4</Ver><LayerCount>1</LayerCount><Layer0><Class>"
                                                "TVeyLayerClipart</Class></Layer0></%1>")
                                     .arg(root)));
        TSlide slide;
        // The slide starts with a layer so that a count of 0 afterwards shows it was emptied, not
        // merely left untouched.
        slide.Add(std::make_unique<TVeyLayerClipart>());
        EXPECT_FALSE(
            LoadSlideTemplateFile(SlideContainer.get(), &slide, file, false, true, false, false, true))
            << root.toStdString();
        EXPECT_EQ(slide.Count(), 0);
    }
    // The counterpart that must load: the same content under the exact root name. It also carries
    // a MinAppVer of 9, which does not keep the template from being read.
    const QString good = dir.file(QStringLiteral("Template.tmpfs"));
    ASSERT_TRUE(writeContainer(
        good, QStringLiteral("<PictavioProTemplate><Ver>4</Ver><LayerCount>1</LayerCount><Layer0>"
                             "<Class>TVeyLayerClipart</Class></Layer0><MinAppVer>9</MinAppVer>"
                             "</PictavioProTemplate>")));
    TSlide slide;
    EXPECT_TRUE(LoadSlideTemplateFile(SlideContainer.get(), &slide, good, false, true, false, false, true));
    EXPECT_EQ(slide.Count(), 1);
}

// ---- hostile documents --------------------------------------------------------------------

TEST_F(ProjectReader, HugeCountsReadOnlyWhatIsPresent) {
    wctest::TempDir dir;
    const QString file = dir.file(QStringLiteral("huge.qvxp"));
    // KeyFrame00 is a trap for readers that take the number out of a name: it must not count as
    // frame 0 or as an extra one. The expected alphas are therefore 0.5 and 0.7, and 0.1 turns up
    // nowhere.
    const QString slide = QStringLiteral(
        "<Slide0><Ver>4</Ver><Transition>300</Transition><LayerCount>2000000000</LayerCount><Layer0>"
        "<Class>TVeyLayerClipart</Class><ShowPrm2>-5</ShowPrm2><HidePrm2>117</HidePrm2>"
        "<KeyFrameCount>999999999</KeyFrameCount><KeyFrame0><al>0.5</al></KeyFrame0>"
        "<KeyFrame00><al>0.1</al></KeyFrame00><KeyFrame1><al>0.7</al></KeyFrame1></Layer0></Slide0>");
    // Both counts are too large for 32 bits. Cut down to that size, 4611686018427387904 (2 to the
    // power 62) would become 0 and the slide would be lost, yet one slide is expected.
    ASSERT_TRUE(writeContainer(
        file,
        projectText(
            QStringLiteral("<SlideCount>4611686018427387904</SlideCount><DefAnimMode>300</DefAnimMode>"),
            slide,
            QStringLiteral("<Tracks><TrackCount>9223372036854775807</TrackCount><Vol>1000</Vol></Tracks>"))));
    TSlideShowSettings settings;
    TTrackList tracks;
    ASSERT_TRUE(LoadSlideShowFromFile(file, SlideContainer.get(), &tracks, nullptr, &settings, false, false,
                                      false, nullptr, true));
    ASSERT_EQ(SlideContainer->Count(), 1);
    TSlide* s = SlideContainer->GetItems(0);
    // Kinds outside the known ones read as the plain kind.
    EXPECT_EQ(s->mAnimation, saEmpty);
    ASSERT_EQ(s->Count(), 1);
    auto& layer = dynamic_cast<TLayerImage&>(*s->GetItems(0));
    EXPECT_EQ(layer.ShowAnimation, saEmpty);
    EXPECT_EQ(layer.HideAnimation, saEmpty);
    ASSERT_EQ(layer.mKeyFrames.Count(), 2);
    EXPECT_DOUBLE_EQ(layer.mKeyFrames[0]->KeyFrameValue[KeyFrameValueAlpha], 0.5);
    EXPECT_DOUBLE_EQ(layer.mKeyFrames[1]->KeyFrameValue[KeyFrameValueAlpha], 0.7);
    EXPECT_EQ(settings.DefaultAnimationMode, 0);
    // The stored volume of 1000 does not get through; the list ends at 100.
    EXPECT_EQ(tracks.Volume, 100);
}

// The wizards read temporary projects for their data only (no textures); a
// save of such a scene keeps every photo's file, with and without effects.
TEST_F(ProjectReader, PhotosReadWithoutTexturesKeepTheirFilesThroughASave) {
    wctest::TempDir dir;
    const QString plain = dir.file(QStringLiteral("plain.png"));
    const QString cropped = dir.file(QStringLiteral("cropped.png"));
    for (const QString& file : {plain, cropped}) {
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(file));
    }
    // This is the slide the new container came with. The pointer serves only to fill it, because
    // the loads below replace the container's slides.
    TSlide* slide = SlideContainer->GetItems(0);
    for (const QString& file : {plain, cropped}) {
        auto photo = std::make_unique<TVeyLayerImage>();
        photo->EffectsAndCropData->FileName = file;
        // The rotation makes this the photo with effects, while the other one is saved without
        // them.
        if (file == cropped) photo->EffectsAndCropData->ImageAngle = 90;
        photo->UpdateTexture(SlideContainer.get(), false, false);
        slide->Add(std::move(photo));
    }
    TSlideShowSettings settings;
    TTrackList tracks, records;
    const QString first = dir.file(QStringLiteral("first.qvxp")),
                  second = dir.file(QStringLiteral("second.qvxp"));
    ASSERT_TRUE(SaveSlideShowToFile(0, first, &tracks, &records, &settings, false, false, nullptr, nullptr,
                                    false, false, false, false));
    // The last argument asks for a read without textures, so after this call the file names exist
    // only in the layers' data.
    ASSERT_TRUE(LoadSlideShowFromFile(first, SlideContainer.get(), &tracks, &records, &settings, false, false,
                                      false, nullptr, true));
    // The step under test: a scene without textures is saved, so the names have to come from
    // EffectsAndCropData. Taking them from the textures would write empty names into the second
    // file.
    ASSERT_TRUE(SaveSlideShowToFile(0, second, &tracks, &records, &settings, false, false, nullptr, nullptr,
                                    false, false, false, false));
    ASSERT_TRUE(LoadSlideShowFromFile(second, SlideContainer.get(), &tracks, &records, &settings, false,
                                      false, false, nullptr, false));
    QStringList files;
    for (TLayer* layer : SlideContainer->GetItems(0)->Layers())
        if (auto* photo = dynamic_cast<TVeyLayerImage*>(layer)) files << photo->EffectsAndCropData->FileName;
    EXPECT_EQ(files, (QStringList{plain, cropped}));
}

// Every slide keeps the preview a document embeds: a template's may be of any
// size, and is kept at the size the timeline shows it (it was kept whole,
// every slide its own). A small one stays as it was.
TEST_F(ProjectReader, EmbeddedPreviewsAreKeptAtTheSizeTheyAreShown) {
    wctest::TempDir dir;
    // Brings the container up to two slides, one for each picture size.
    while (SlideContainer->Count() < 2)
        SlideContainer->Add(new TSlide(), true);
    // The first picture is larger than the preview width and the second is smaller, so that one
    // must be reduced and the other kept.
    const QSize sizes[] = {QSize(1600, 900), QSize(100, 50)};
    for (int i = 0; i < 2; ++i) {
        QImage picture(sizes[i], QImage::Format_ARGB32);
        picture.fill(QColor(200, 40, 40));
        SlideContainer->GetItems(i)->PreviewBitmap32 = std::make_unique<TBitmap32>();
        SlideContainer->GetItems(i)->PreviewBitmap32->LoadFromImage(picture);
    }
    TSlideShowSettings settings;
    TTrackList tracks, records;
    const QString file = dir.file(QStringLiteral("previews.qvxp"));
    ASSERT_TRUE(SaveSlideShowToFile(0, file, &tracks, &records, &settings, false, false, nullptr, nullptr,
                                    true, false, false, false));
    ASSERT_TRUE(LoadSlideShowFromFile(file, SlideContainer.get(), &tracks, &records, &settings, true, false,
                                      false, nullptr, true));
    ASSERT_EQ(SlideContainer->Count(), 2);
    // The reduced height keeps the proportions of 1600 by 900: the preview width times 900 / 1600,
    // in whole pixels, is 86.
    const QSize expected[] = {QSize(kSlidePreviewWidth, 86), QSize(100, 50)};
    for (int i = 0; i < 2; ++i) {
        const TBitmap32* preview = SlideContainer->GetItems(i)->PreviewBitmap32.get();
        ASSERT_TRUE(preview);
        EXPECT_EQ(QSize(preview->Width(), preview->Height()), expected[i]) << i;
        // The fill colour (200, 40, 40) is C8 28 28 in hexadecimal, with FF for full opacity. The
        // centre pixel is used because the picture has one colour and the middle is far from any
        // effect of scaling at the edges.
        EXPECT_EQ(preview->Pixel(preview->Width() / 2, preview->Height() / 2), 0xFFC82828u) << i;
    }
}

TEST_F(ProjectReader, RefusedFilesLeaveThePreviousSceneAsItWas) {
    wctest::TempDir dir;
    // Kept as a pointer so that the loop can check identity: a reader that cleared the scene and
    // rebuilt an equal one would still fail.
    TSlide* first = SlideContainer->GetItems(0);
    first->Add(std::make_unique<TVeyLayerClipart>());
    SlideContainer->Add(new TSlide(), true);
    TSlideShowSettings settings;
    settings.DefaultTimeLength = 11;
    TTrackList tracks;
    const QString music = dir.file(QStringLiteral("m.mp3"));
    QFile(music).open(QIODevice::WriteOnly);
    // The list takes ownership of the track. Its file exists, so the track cannot vanish from the
    // count because of a missing file.
    auto track = std::make_unique<TMusicTrack>(&tracks);
    track->FileName = music;
    tracks.AddTrack(std::move(track), true);
    // Only a marker value; the folder need not exist. A load that set the global before it had
    // checked the file would overwrite it.
    CurrentProjectFolder = QStringLiteral("/kept/");

    QFile bytes(dir.file(QStringLiteral("noise.qvxp")));
    ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
    bytes.write(QByteArray(300, '\x7f'));
    // Closed before the load so that the 300 bytes are on disk; otherwise the reader might see an
    // empty file.
    bytes.close();
    // A container without a document, and one nested deeper than documents may be.
    {
        TProjectFile pf;
        pf.SetFileName(dir.file(QStringLiteral("deep.qvxp")));
        pf.OpenFile(false);
        TElementDocXML* e = pf.AddElementXML(QStringLiteral("ReelworksPRO"));
        // Built element by element because writeContainer parses its text first, and text nested
        // this deep would not get through that parse. The file then holds at least ten levels more
        // than the limit.
        for (int i = 0; i < MaxXmlNestingDepth + 10; ++i)
            e = e->AddElement(QStringLiteral("Settings"));
        pf.FlushXML();
        pf.CloseFile();
    }
    {
        TProjectFile pf;
        pf.SetFileName(dir.file(QStringLiteral("empty.qvxp")));
        pf.OpenFile(false);
        pf.FlushXML();
        pf.CloseFile();
    }

    // The names run from a file that was not created to an empty name. The empty one is passed as
    // it is, because dir.file would turn it into a path within the folder. The same scene goes
    // through the five attempts, so damage from one would also show in the next.
    for (const QString& name : {QStringLiteral("missing.qvxp"), QStringLiteral("noise.qvxp"),
                                QStringLiteral("deep.qvxp"), QStringLiteral("empty.qvxp"), QString()}) {
        EXPECT_FALSE(LoadSlideShowFromFile(name.isEmpty() ? name : dir.file(name), SlideContainer.get(),
                                           &tracks, nullptr, &settings, false, false, false, nullptr, true))
            << name.toStdString();
        ASSERT_EQ(SlideContainer->Count(), 2);
        EXPECT_EQ(SlideContainer->GetItems(0), first);
        EXPECT_EQ(first->Count(), 1);
        EXPECT_FLOAT_EQ(settings.DefaultTimeLength, 11);
        EXPECT_EQ(tracks.Count(), 1);
        EXPECT_EQ(CurrentProjectFolder, QStringLiteral("/kept/"));
    }
}

TEST_F(ProjectReader, DeeplyNestedTransitionSlidesAreRefusedOrRead) {
    // Within the document model's nesting limit each level is a slide; past
    // it the document is refused whole.
    for (const auto& [levels, readable] : std::vector<std::pair<int, bool>>{{200, true}, {600, false}}) {
        QString text = QStringLiteral("<PictavioProTemplate><Ver>4</Ver>");
        // The opening tags are written in one loop and the closing tags in the next, so each slide
        // contains the following one. With 200 levels the innermost Class element lies 203 deep:
        // the root, 200 slides, Layer0 and Class.
        for (int i = 0; i < levels; ++i)
            text += QStringLiteral(
                "<TransitionSlide><LayerCount>1</LayerCount><Layer0><Class>TVeyLayerClipart</Class>"
                "</Layer0>");
        for (int i = 0; i < levels; ++i)
            text += QStringLiteral("</TransitionSlide>");
        text += QStringLiteral("<LayerCount>1</LayerCount><Layer0><Class>TVeyLayerClipart</Class></Layer0></"
                               "PictavioProTemplate>");
        TSimploXML xml;
        // Stays false whether the parser refuses by its return value or by throwing
        // EXMLNestingError, so both ways count as refused.
        bool loaded = false;
        try {
            loaded = xml.LoadFromString(text);
        } catch (const EXMLNestingError&) {
        }
        EXPECT_EQ(loaded, readable) << levels;
        if (!loaded) continue;
        // Parsed a second time, now within a project file, because the slide reader takes its
        // elements together with the TProjectFile they belong to.
        TProjectFile pf;
        pf.SimploXML()->LoadFromString(text);
        TSlide slide;
        LoadSlideFromXML(SlideContainer.get(), &slide, -1, false, &pf, pf.GetRoot(), QString(), true, false,
                         false, true);
        int depth = 0;
        // Walks from slide to transition slide and counts. Reaching 200 shows that no level was
        // cut off on the way.
        for (TSlide* s = slide.mTransitionSlide.get(); s; s = s->mTransitionSlide.get())
            ++depth;
        EXPECT_EQ(depth, levels);
    }
}

TEST_F(ProjectReader, TemplateNamesNeverOpenFilesOutsideItsFolderAndTheProgram) {
    wctest::TempDir dir;
    // The trailing slash matters: the check below compares path beginnings, and without it a
    // neighbouring folder such as "T2" would pass as the template's own.
    const QString templ = dir.file(QStringLiteral("T/"));
    QDir().mkpath(templ);
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The pictures outside must really exist. The check further down accepts a path where no file
    // is, so without them it could not tell a refused name from one that was followed.
    const QString outside = dir.file(QStringLiteral("secret.png"));
    ASSERT_TRUE(red.save(outside));
    ASSERT_TRUE(red.save(program.file(QStringLiteral("../progsecret.png"))));
    ASSERT_TRUE(red.save(templ + QStringLiteral("own.png")));
    const QString abs = stored(outside);
    // Six ways to name a file elsewhere: steps up with either slash, absolute paths in both forms,
    // and steps up from the program folder. "\Resources\..\..\progsecret.png" goes into Resources,
    // back to the program folder and then out of it.
    const QString names[] = {QStringLiteral("..\\secret.png"),
                             abs,
                             outside,
                             QStringLiteral("%ExePath%\\..\\progsecret.png"),
                             QStringLiteral("\\Resources\\..\\..\\progsecret.png"),
                             QStringLiteral("../secret.png")};
    QString layers;
    int n = 0;
    for (const QString& name : names) {
        // One name goes into each file field of the layer, so a single document covers them
        // together. The name is inserted last, which keeps the percent signs of %ExePath% from
        // being looked at as markers by a later arg().
        layers +=
            QStringLiteral("<Layer%1><Class>TVeyLayerImage</Class><Texture>%2</Texture><Bkgnd>%2</Bkgnd>"
                           "<Mask>%2</Mask><ShowMask>%2</ShowMask><EffectsCropData><FN>%2</FN><CFN>%2</CFN>"
                           "<ANGL>90</ANGL></EffectsCropData></Layer%1>")
                .arg(n++)
                .arg(name);
        layers +=
            QStringLiteral("<Layer%1><Class>TVeyLayerBackground</Class><BackgroundData><Type>3</Type>"
                           "<Texture>%2</Texture><Photo>%2</Photo><Mask>%2</Mask></BackgroundData></Layer%1>")
                .arg(n++)
                .arg(name);
    }
    layers +=
        QStringLiteral("<Layer%1><Class>TVeyLayerImage</Class><Texture>own.png</Texture></Layer%1>").arg(n++);
    const QString file = templ + QStringLiteral("Template.tmpfs");
    ASSERT_TRUE(
        writeContainer(file, QStringLiteral("<PictavioProTemplate><Ver>4</Ver><LayerCount>%1</LayerCount>%2"
                                            "</PictavioProTemplate>")
                                 .arg(n)
                                 .arg(layers)));
    TSlide slide;
    // Unlike most loads here, the last argument is false, so textures are made and their paths can
    // be checked below.
    ASSERT_TRUE(LoadSlideTemplateFile(SlideContainer.get(), &slide, file, false, true, false, false, false));
    // Six names with two layers each and the template's own picture make 13. A layer whose file is
    // refused still has to be there.
    ASSERT_EQ(slide.Count(), n);
    // Accepts a path where nothing exists, one that begins with the template's or the program's
    // folder, and one that names a folder.
    const auto allowed = [&](const QString& f) {
        return !QFileInfo::exists(f) || f.startsWith(templ) || f.startsWith(ProgramFolder()) ||
               QFileInfo(f).isDir();
    };
    int own = 0;
    for (TLayer* layer : slide.Layers()) {
        auto& image = dynamic_cast<TLayerImage&>(*layer);
        for (const TContextTexture* t :
             {&image.mTextureId, &image.mBackgroundId, &image.mMaskId, &image.ShowGradient}) {
            // Data strings are judged by the names inside them, below.
            const QString path = t->valid() ? groups[0].getPath((*t)[0]) : QString();
            EXPECT_TRUE(path.startsWith(QLatin1Char('*')) || allowed(path)) << path.toStdString();
        }
        if (auto* photo = dynamic_cast<TVeyLayerImage*>(layer)) {
            EXPECT_TRUE(allowed(photo->EffectsAndCropData->FileName))
                << photo->EffectsAndCropData->FileName.toStdString();
            EXPECT_TRUE(allowed(photo->EffectsAndCropData->CropFileName));
            // Adds 1 when the comparison holds. The total guards against a reader that passes the
            // checks by dropping every name, the template's own picture included.
            own += photo->EffectsAndCropData->FileName == templ + QStringLiteral("own.png");
        }
        if (auto* bg = dynamic_cast<TVeyLayerBackground*>(layer)) {
            EXPECT_TRUE(allowed(bg->BackgroundData->TextureFile))
                << bg->BackgroundData->TextureFile.toStdString();
            EXPECT_TRUE(allowed(bg->BackgroundData->PhotoFile));
            EXPECT_TRUE(allowed(bg->BackgroundData->MaskFile)) << bg->BackgroundData->MaskFile.toStdString();
        }
    }
    // The template's own picture is found.
    EXPECT_EQ(own, 1);
    // This picture lies beside the program folder, not in it, so it is removed by hand.
    QFile::remove(program.file(QStringLiteral("../progsecret.png")));
}

TEST_F(ProjectReader, LivingPhotoFilesOfATemplateAreCraftedOrOutsideAndLeaveTheGrid) {
    wctest::TempDir dir;
    // A grid file claiming more points than it holds, embedded; and a whole
    // grid file outside the template's folder, named by its path.
    QByteArray crafted("QXANIMLAYER2DATA1000");
    // The explicit length of 4 takes the bytes as they are. Read as a little-endian number they
    // give 2147483647, with only 64 bytes behind them, so a reader that trusted the count would
    // run past the end or reserve far too much.
    crafted += QByteArray("\xff\xff\xff\x7f", 4) + QByteArray(64, '\x01');
    const QString craftedFile = dir.file(QStringLiteral("crafted.dat"));
    QFile f(craftedFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(crafted);
    f.close();
    QByteArray whole("QXANIMLAYER2DATA1000");
    // Three counts of zero in the machine's byte order make a complete but empty grid, so this
    // file is refused for where it lies and not for its content.
    for (int32_t count : {0, 0, 0})
        whole += QByteArray(reinterpret_cast<const char*>(&count), 4);
    const QString outside = dir.file(QStringLiteral("outside.dat"));
    QFile g(outside);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(whole);
    g.close();

    const QString templ = dir.file(QStringLiteral("T/"));
    QDir().mkpath(templ);
    const QString file = templ + QStringLiteral("Template.tmpfs");
    {
        // The block ends the life of pf after the flush, before the template is opened for
        // reading.
        TProjectFile pf;
        pf.SetFileName(file);
        pf.OpenFile(false);
        TElementDocXML* root = pf.AddElementXML(kTemplateRoot);
        pf.WriteInteger(root, QStringLiteral("Ver"), 4);
        pf.WriteInteger(root, QStringLiteral("LayerCount"), 2);
        for (int i = 0; i < 2; ++i) {
            // Layer 0 carries the crafted grid inside the document through WriteFile, while layer
            // 1 holds just the path as text under the same Data2 name.
            TElementDocXML* layer = pf.AddElementXML(QStringLiteral("Layer%1").arg(i), root);
            pf.WriteString(layer, QStringLiteral("Class"), QStringLiteral("TVeyLayerAnimatedImage"));
            TElementDocXML* params = pf.AddElementXML(QStringLiteral("LayerAnimParams"), layer);
            if (i == 0)
                pf.WriteFile(params, QStringLiteral("Data2"), craftedFile);
            else
                pf.WriteString(params, QStringLiteral("Data2"), outside);
        }
        pf.FlushXML();
    }
    TSlide slide;
    ASSERT_TRUE(LoadSlideTemplateFile(SlideContainer.get(), &slide, file, true, true, false, true, true));
    ASSERT_EQ(slide.Count(), 2);
    for (TLayer* layer : slide.Layers()) {
        auto& living = dynamic_cast<TVeyLayerAnimatedImage&>(*layer);
        EXPECT_TRUE(living.mPointsArray.empty());
        // The outside grid has no points, so the empty array above would not show whether it had
        // been taken. The file name kept by the layer does.
        EXPECT_NE(living.AnimDataFile, outside);
    }
}

TEST_F(ProjectReader, StartTimesFollowThePreviousTransitionFromTheCurrentSlide) {
    // Drops the slide the container came with, so that the indexes 0 to 2 are those of the slides
    // added here.
    SlideContainer->Clear();
    std::vector<TVeyLayerVideo*> videos;
    std::vector<TVeyLayerAnimText*> texts;
    for (int i = 0; i < 3; ++i) {
        auto* slide = new TSlide();
        // Slide lengths are 5, 6 and 7, and transition lengths 1, 2 and 3. They differ so that a
        // value taken from the wrong slide shows in the result.
        slide->mTimeLength = 5 + i;
        slide->mAnimationLength = 1 + i;
        SlideContainer->Add(slide, true);
        auto video = std::make_unique<TVeyLayerVideo>();
        video->BeginPositionMode = 1;
        // 9 and the -1 below are markers that no expected result matches, except on slide 0, where
        // the 9 must survive.
        video->mBegin = 9;
        videos.push_back(video.get());
        slide->Add(std::move(video));
        auto text = std::make_unique<TVeyLayerAnimText>();
        text->mStartTimeMode = 1;
        text->mDurationTimeMode = i == 2 ? 2 : 1;
        text->mDurationTime = -1;
        texts.push_back(text.get());
        slide->Add(std::move(text));
    }
    SlideContainer->SetSelectedSlide(1);
    EXPECT_EQ(UpdateLayerStartTimes(SlideContainer.get()), SlideContainer.get());
    // Slide 0 comes before the current one and is left alone.
    EXPECT_FLOAT_EQ(videos[0]->mBegin, 9);
    // Each video starts when the transition of the slide before it is over: slide 0 has a
    // transition of 1, and slide 1 one of 2.
    EXPECT_FLOAT_EQ(videos[1]->mBegin, 1);
    EXPECT_FLOAT_EQ(videos[2]->mBegin, 2);
    EXPECT_FLOAT_EQ(texts[1]->mStartTime, 1);
    // Slide 1 lasts 6, and the 2 taken off equals its own transition length, which leaves 4.
    EXPECT_FLOAT_EQ(texts[1]->mDurationTime, 6 - 2);
    // The text in mode 2 came in with -1 and must leave with 0.1, so a duration below zero does
    // not remain.
    EXPECT_FLOAT_EQ(texts[2]->mDurationTime, 0.1f);
    EXPECT_EQ(UpdateLayerStartTimes(nullptr), nullptr);
}

} // namespace
