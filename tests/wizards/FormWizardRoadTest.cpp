// The template wizard run by the show-template controller, as the host
// window starts it, over a catalogue holding the shipped "Memories"
// template: opened by its ID it loads the template, downloaded from a
// server on 127.0.0.1 when only its description is there (without a site
// address nothing is requested); an unknown ID stays on the first page.
// The whole road from the template to the project (photos, generation, a
// caption, the pace, Finish) with the preview drawn by context 0's render
// thread on headless EGL, and the 9:16 filter loading a template's vertical
// show.
#include "FormWizard.h"

#include "ActionsShowTemplates.h"
#include "BackgroundData.h"
#include "DetachedSlideContainer.h"
#include "DlgProgress.h"
#include "EffectsAndCropData.h"
#include "FormPanelSlideText.h"
#include "FormTemplateSelectRatio.h"
#include "InterfaceTexts.h"
#include "LayerFactories.h"
#include "LoadThread.h"
#include "LocalHttpServer.h"
#include "OnlineHost.h"
#include "ProgramFolder.h"
#include "ProjectWriter.h"
#include "ScreenGrab.h"
#include "ShowGenerationTestSupport.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "SlideTextLayers.h"
#include "TemplateHostFake.h"
#include "TemplatesList.h"
#include "TimeLineModel.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "VeySlidesImageViewer.h"
#include "VeyTemplatesUtils.h"
#include "Waiting.h"
#include "WebLinks.h"
#include "WizardMusicList.h"

#include "../engine/render/SceneThreadFixture.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>

#include <gtest/gtest.h>

namespace {

QString shippedMemories() {
    return ProgramFolder() + QStringLiteral("Templates/Shows/") + CAPTION_UNIVERAL_FOLDER_5MIN +
           QStringLiteral("/Memories");
}

// Copies the folder From with everything under it to To.
bool copyRoadFolder(const QString& From, const QString& To) {
    if (!QDir().mkpath(To)) return false;
    const QDir from(From);
    for (const QFileInfo& entry : from.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = To + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copyRoadFolder(entry.filePath(), target)
                          : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// The picture files the show's image layers hold.
QStringList roadShowPictures(const TSlideContainer& Show) {
    QStringList files;
    for (int i = 0; i < Show.Count(); ++i)
        for (TLayer* layer : Show.Get(i)->Layers())
            if (auto* image = dynamic_cast<TVeyLayerImage*>(layer))
                files << QFileInfo(image->EffectsAndCropData->FileName).fileName();
    return files;
}

// The host's preview as the wizard drives it: context 0's render thread
// (with the decoding thread) drawing the scene; a move of the position bar
// pauses the clock there and draws one frame.
class RoadPreview {
public:
    static constexpr int kBarMax = 100000;
    RoadPreview() {
        loader = std::make_unique<TLoadThread>(true);
        loader->Start();
        ContextTimers[0]->Pause();
        thread = wctest::startRenderThread(0, &sink, {0, 0, 0}, 320, 180);
        thread->Start();
        created = thread->waitUntilCreated(wctest::waitBoundMs());
        TWizardPreviewLinks& links = WizardPreview();
        links.Pause = [this] { thread->Stop(); };
        links.BarMaximum = [] { return kBarMax; };
        links.BarChange = [this](int Position) {
            lastPosition = Position;
            ContextTimers[0]->SetTime(SlideContainer->mAllTime * Position / kBarMax);
            thread->renderOneFrameAndWait();
        };
    }
    ~RoadPreview() {
        WizardPreview() = TWizardPreviewLinks();
        EXPECT_TRUE(thread->Close(wctest::waitBoundMs()));
        loader.reset();
    }
    // The frame drawn at the show's second At (once every picture is loaded).
    QImage frameAt(double At) {
        ContextTimers[0]->SetTime(At);
        thread->Stop();
        const int before = sink.frames();
        thread->renderOneFrameAndWait();
        EXPECT_TRUE(wctest::waitFor([&] {
            return sink.frames() > before && thread->mRenderOneFrameAndStop.load() == TOneFrame::None;
        })) << "no frame at "
            << At;
        return sink.last();
    }
    wctest::TestSink sink;
    std::unique_ptr<TLoadThread> loader;
    std::unique_ptr<TRenderThread> thread;
    bool created = false;
    int lastPosition = -1;
};

// Pixels of two frames of one size differing by more than a little in any
// channel, and the rectangle holding them.
struct RoadFrameDifference {
    int Pixels = 0;
    QRect Area;
};
RoadFrameDifference roadDifference(const QImage& A, const QImage& B) {
    RoadFrameDifference d;
    if (A.size() != B.size()) {
        d.Pixels = -1;
        return d;
    }
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x) {
            const QRgb a = A.pixel(x, y), b = B.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 24 || std::abs(qGreen(a) - qGreen(b)) > 24 ||
                std::abs(qBlue(a) - qBlue(b)) > 24) {
                ++d.Pixels;
                d.Area |= QRect(x, y, 1, 1);
            }
        }
    return d;
}

class FormWizardRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterVeyLayerClasses(); }
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        ASSERT_TRUE(QFileInfo(shippedMemories() + QStringLiteral("/ShowTemplate.tmpfs")).isFile());
        ASSERT_TRUE(dir.isValid());
        templatestest::ResetTemplatesHome(host);
        shows = dir.filePath(QStringLiteral("Shows")) + QLatin1Char('/');
        WizardShowsFolderOverride() = shows;
        const TShowTemplatesHost links = showgentest::LinksTo(&host, &messages);
        actions = std::make_unique<TActionsShowTemplates>(links);
        RegisterTemplateWizard();
        SetWebLinks(DefaultWebLinks(QString()));
    }
    void TearDown() override {
        actions.reset();
        WizardShowsFolderOverride().clear();
        SetWebLinks(DefaultWebLinks(QString()));
    }
    // Runs the wizard on ID; Act runs once the wizard shows page Page (or
    // the wait ends) and closes it; the controller's result.
    int runWizard(const QString& ID, int Page, const std::function<void(TFormWizard&)>& Act) {
        reached = -1;
        int looks = 0;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The proportion chooser (the catalogue lists every size): the preselected one.
            if (auto* chooser = qobject_cast<TFormTemplateSelectRatio*>(QApplication::activeModalWidget())) {
                chooser->ButtonApply->click();
                return;
            }
            TFormWizard* wizard = FormWizard;
            if (!wizard || !wizard->isVisible() || QApplication::activeModalWidget() != wizard) return;
            // Staying on the templates page shows once the auto-open (queued at
            // showing) has run, so by a second look; any other page by being reached.
            ++looks;
            const bool settled =
                Page == TFormWizard::PageTemplatesIndex ? looks >= 2 : wizard->ActivePage() == Page;
            if (!settled && started.elapsed() < wctest::waitBoundMs()) return;
            poll.stop();
            reached = wizard->ActivePage();
            Act(*wizard);
            if (wizard->isVisible()) wizard->reject();
        });
        started.start();
        poll.start();
        return actions->StartWizard(ID);
    }

    // The scene's globals as the program has them (both texture groups, the
    // clocks): the preview's render thread draws with them.
    wctest::SceneGlobals globals;
    QTemporaryDir dir;
    QString shows;
    templatestest::TTemplateHost host;
    std::unique_ptr<TActionsShowTemplates> actions;
    QStringList messages;
    int reached = -1;
    int ratioQuestions = 0;
    QElapsedTimer started;
};

// A template whose show is only described is fetched from the site address
// of the settings, then read; without an address nothing is asked for.
TEST_F(FormWizardRoad, ATemplateOnlyDescribedIsDownloadedFromTheSiteAddress) {
    const QString folder = shows + QStringLiteral("Travel/Memories");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(
        QFile::copy(shippedMemories() + QStringLiteral("/Info.txt"), folder + QStringLiteral("/Info.txt")));
    ASSERT_TRUE(QFile::copy(shippedMemories() + QStringLiteral("/Preview.jpg"),
                            folder + QStringLiteral("/Preview.jpg")));
    const QString package = dir.filePath(QStringLiteral("memories.pkg"));
    ASSERT_TRUE(WriteTemplatePackage(shippedMemories(), package));
    QFile packageFile(package);
    ASSERT_TRUE(packageFile.open(QIODevice::ReadOnly));
    wctest::FileSite site;
    wctest::LocalHttpServer server([&site](const wctest::HttpRequest& R) { return site.answer(R); });

    // An unknown ID opens nothing: the templates page stays.
    EXPECT_EQ(runWizard(QStringLiteral("NO-SUCH-ID"), TFormWizard::PageTemplatesIndex, [](TFormWizard&) {}),
              2);
    EXPECT_EQ(reached, TFormWizard::PageTemplatesIndex);
    EXPECT_TRUE(messages.isEmpty());

    // No address: a message, no request, the wizard stays on the templates page.
    EXPECT_EQ(runWizard(QStringLiteral("WCS10001"), TFormWizard::PageTemplatesIndex, [](TFormWizard&) {}), 2);
    EXPECT_EQ(reached, TFormWizard::PageTemplatesIndex);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(messages.isEmpty());

    SetWebLinks(DefaultWebLinks(server.url(QStringLiteral("/"))));
    const QString url = WebLink(TWebLink::BuiltInTemplates) + QStringLiteral("bronze/") +
                        ShowTemplatePackageName(QStringLiteral("WCS10001"), QStringLiteral("BRONZE")) +
                        QStringLiteral(".dat");
    site.set(QUrl(url).path().toUtf8(), packageFile.readAll());
    messages.clear();
    int slotCount = 0;
    QString category = QStringLiteral("unset"), chosen;
    EXPECT_EQ(runWizard(QStringLiteral("WCS10001"), TFormWizard::PageImagesIndex,
                        [&](TFormWizard& W) {
                            slotCount = W.BrowserPhotos2->ImageCount();
                            // Chosen under every category ("Все", the list's first row).
                            if (W.ListBoxFolders->currentRow() == 0)
                                category = W.ListBoxFolders->currentItem()->data(Qt::UserRole).toString();
                            if (const TTemplateInfoHold* hold = W.SelectedTemplate()) chosen = hold->ID;
                        }),
              2);
    EXPECT_TRUE(category.isEmpty()) << category.toStdString();
    EXPECT_EQ(chosen, QStringLiteral("WCS10001"));
    EXPECT_EQ(reached, TFormWizard::PageImagesIndex) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_GT(slotCount, 0);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/ShowTemplate.tmpfs")).isFile());
}

// Cancel while the template's package is on its way: the "Загрузка..." dialog
// stays (the transfer holds its stop flag and bar) until the transfer has
// ended, then goes without a message; nothing is left in the template's
// folder and the wizard stays on the templates page.
TEST_F(FormWizardRoad, CancellingADownloadKeepsItsDialogUntilTheTransferEnds) {
    const QString folder = shows + QStringLiteral("Travel/Memories");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"Info.txt", "Preview.jpg"})
        ASSERT_TRUE(QFile::copy(shippedMemories() + QLatin1Char('/') + QLatin1String(name),
                                folder + QLatin1Char('/') + QLatin1String(name)));
    wctest::FileSite site;
    wctest::LocalHttpServer server([&site](const wctest::HttpRequest& R) { return site.answer(R); });
    SetWebLinks(DefaultWebLinks(server.url(QStringLiteral("/"))));
    const QString url = WebLink(TWebLink::BuiltInTemplates) + QStringLiteral("bronze/") +
                        ShowTemplatePackageName(QStringLiteral("WCS10001"), QStringLiteral("BRONZE")) +
                        QStringLiteral(".dat");
    site.set(QUrl(url).path().toUtf8(), QByteArray(4096, 'x'));
    // The server holds the request: the transfer runs until Cancel stops it.
    site.hold = true;
    bool cancelled = false, openAfterCancel = false, buttonOffAfterCancel = false;
    QTimer cancel;
    cancel.setInterval(20);
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<TFormProgress*>(QApplication::activeModalWidget());
        if (!progress || !site.held.load()) return;
        cancel.stop();
        QTest::mouseClick(progress->ButtonCancel, Qt::LeftButton);
        cancelled = true;
        openAfterCancel = progress->isVisible();
        buttonOffAfterCancel = !progress->ButtonCancel->isEnabled();
    });
    cancel.start();
    EXPECT_EQ(runWizard(QStringLiteral("WCS10001"), TFormWizard::PageTemplatesIndex, [](TFormWizard&) {}), 2);
    site.hold = false;
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(openAfterCancel) << "the dialog went while the transfer still held it";
    EXPECT_TRUE(buttonOffAfterCancel);
    EXPECT_EQ(reached, TFormWizard::PageTemplatesIndex);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2)
        << QDir(folder).entryList().join(' ').toStdString();
}

// The whole road through the controller: the shipped template opened by its
// ID, five photos added, the empty places confirmed, the music page passed,
// the show generated, a caption typed and the pace set to 4 s, then Finish.
// The project holds the photos and the caption, and its slides follow the pace.
TEST_F(FormWizardRoad, FivePhotosACaptionAndPaceFourReachTheProject) {
    ASSERT_TRUE(copyRoadFolder(shippedMemories(), shows + QStringLiteral("Travel/Memories")));
    QStringList photos;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
    for (int i = 0; i < 5; ++i) {
        QImage im(640, 480, QImage::Format_RGB32);
        im.fill(colours[i]);
        photos << dir.filePath(QStringLiteral("road%1.jpg").arg(i));
        ASSERT_TRUE(im.save(photos.last()));
    }
    const QString caption = QStringLiteral("Road caption");
    int pageAfterPhotos = -1, pageAfterMusic = -1, pageAfterTexts = -1;
    bool captionInShow = false, previewCreated = false, captionHidden = false;
    double defaultTime = 0, moment = -1, movedTo = -2;
    // The music page's plan and the show the generation then made.
    int plannedSlides = -1, madeSlides = -2;
    double plannedLength = -1, madeLength = -2;
    QImage withCaption, withCaptionAgain, withoutCaption;
    std::vector<double> generated;
    TFormWizard* finished = nullptr;
    // The host's preview runs from the program's start, before any show.
    RoadPreview preview;
    previewCreated = preview.created;
    ASSERT_TRUE(previewCreated) << "no render thread on context 0";
    const int result =
        runWizard(QStringLiteral("WCS10001"), TFormWizard::PageImagesIndex, [&](TFormWizard& W) {
            W.SelectPhotoFiles = [&photos] { return photos; };
            W.AddPhotos(false);
            W.ButtonNext->click();
            pageAfterPhotos = W.ActivePage();
            if (pageAfterPhotos != TFormWizard::PageMusicIndex) return;
            plannedSlides = W.CountSlides;
            plannedLength = W.MusicBox->TotalSlideShowDuration;
            W.ButtonNext->click();
            pageAfterMusic = W.ActivePage();
            if (pageAfterMusic != TFormWizard::PageTitlesAndPreviewIndex) return;
            madeSlides = SlideContainer->Count();
            madeLength = SlideContainer->mAllTime;
            // The first one-line caption (the title slide's text has two lines: a memo).
            TFormPanelSlideText* panel = nullptr;
            QLineEdit* edit = nullptr;
            for (TFormPanelSlideText* p :
                 W.ScrollBoxTextPanels->widget()->findChildren<TFormPanelSlideText*>())
                for (QWidget* editor : p->Editors())
                    if (!edit && (edit = qobject_cast<QLineEdit*>(editor))) panel = p;
            if (!edit) return;
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, caption);
            const int group = edit->property("wcTextGroup").toInt();
            const TTextLayersDynArray& groups = panel->SlideLayers;
            captionInShow = wctest::waitFor([&groups, group, &caption] {
                return size_t(group) < groups.size() && !groups[size_t(group)].empty() &&
                       GetLayerText(groups[size_t(group)][0].Layer) == caption;
            });
            if (!captionInShow) return;
            // The preview at the caption's moment shows it; cleared, the same
            // frame does not. Typed again, the caption goes on to the project.
            moment = panel->TextMoment(group);
            {
                // Entering the caption moves the preview there.
                edit->clearFocus();
                QApplication::setActiveWindow(&W);
                wctest::waitFor([&W] { return W.isActiveWindow(); });
                edit->setFocus();
                wctest::waitFor([&preview] { return preview.lastPosition >= 0; });
                movedTo = preview.lastPosition * SlideContainer->mAllTime / RoadPreview::kBarMax;
                withCaption = preview.frameAt(moment);
                withCaptionAgain = preview.frameAt(moment);
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Backspace);
                captionHidden = wctest::waitFor([&groups, group] {
                    for (const TTextLayerInfo& info : groups[size_t(group)])
                        if (info.Layer->Visible) return false;
                    return true;
                });
                withoutCaption = preview.frameAt(moment);
            }
            QTest::keyClicks(edit, caption);
            captionInShow = captionInShow && wctest::waitFor([&groups, group, &caption] {
                                return groups[size_t(group)][0].Layer->Visible &&
                                       GetLayerText(groups[size_t(group)][0].Layer) == caption;
                            });
            defaultTime = W.DefaultSlideTime;
            for (int i = 0; i < SlideContainer->Count(); ++i)
                generated.push_back(SlideContainer->Get(i)->mTimeLength);
            W.EditSlideTime->setValue(4);
            // The first Next reminds to watch the video; the second goes on.
            W.ButtonNext->click();
            if (W.ActivePage() == TFormWizard::PageTitlesAndPreviewIndex) W.ButtonNext->click();
            pageAfterTexts = W.ActivePage();
            if (pageAfterTexts == TFormWizard::PageFinishIndex) {
                finished = &W;
                W.ButtonFinish1->click();
            }
        });
    EXPECT_EQ(reached, TFormWizard::PageImagesIndex) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(pageAfterPhotos, TFormWizard::PageMusicIndex);
    EXPECT_EQ(pageAfterMusic, TFormWizard::PageTitlesAndPreviewIndex);
    // The music page showed the length of the show the generation made (its
    // empty places filled as the generation fills them).
    EXPECT_EQ(plannedSlides, madeSlides);
    EXPECT_NEAR(plannedLength, madeLength, 0.05);
    EXPECT_TRUE(captionInShow);
    EXPECT_EQ(pageAfterTexts, TFormWizard::PageFinishIndex);
    EXPECT_NE(finished, nullptr);
    EXPECT_EQ(result, 1);

    // The project: every photo placed, the caption in a text layer, and each
    // slide's length the pace plus its difference to the template's own.
    TSlideContainer& show = *SlideContainer;
    ASSERT_GT(show.Count(), 3);
    const QStringList placed = roadShowPictures(show);
    for (const QString& photo : photos)
        EXPECT_TRUE(placed.contains(QFileInfo(photo).fileName())) << photo.toStdString();
    bool captionFound = false;
    for (int i = 0; i < show.Count() && !captionFound; ++i) {
        TTextLayersDynArray groups;
        GetSlideTextLayers(show.Get(i), groups);
        for (const auto& group : groups)
            for (const TTextLayerInfo& info : group)
                captionFound = captionFound || GetLayerText(info.Layer) == caption;
    }
    EXPECT_TRUE(captionFound);
    // The preview: moved to the caption's moment when the caption is
    // entered; the frame there drawn alike twice, and without the caption
    // different where the caption is, alike elsewhere.
    EXPECT_NEAR(movedTo, moment, 0.01);
    EXPECT_TRUE(captionHidden);
    ASSERT_FALSE(withCaption.isNull());
    ASSERT_FALSE(withoutCaption.isNull());
    wctest::saveScreenshot(withCaption, QStringLiteral("FormWizardRoad-preview-caption"));
    wctest::saveScreenshot(withoutCaption, QStringLiteral("FormWizardRoad-preview-cleared"));
    EXPECT_EQ(roadDifference(withCaption, withCaptionAgain).Pixels, 0);
    const RoadFrameDifference captionDiff = roadDifference(withCaption, withoutCaption);
    const int all = withCaption.width() * withCaption.height();
    EXPECT_GT(captionDiff.Pixels, all / 500) << "the preview does not show the caption";
    EXPECT_LT(captionDiff.Area.width() * captionDiff.Area.height(), all / 10)
        << "differs beyond the caption's area";
    // Every slide moves by the pace's change from the template's default.
    ASSERT_EQ(generated.size(), size_t(show.Count()));
    for (int i = 0; i < show.Count(); ++i)
        EXPECT_NEAR(show.Get(i)->mTimeLength, std::max(0.5, generated[size_t(i)] + 4 - defaultTime), 1e-6)
            << i << " generated " << generated[size_t(i)] << " default " << defaultTime;
}

// Under the 9:16 filter a template that lists 9-16 loads the show of its
// 9-16 folder (a vertical show), not the 16:9 one beside its Info.txt.
TEST_F(FormWizardRoad, UnderNineBySixteenATemplateLoadsItsNineBySixteenFolder) {
    ASSERT_TRUE(copyRoadFolder(shippedMemories(), shows + QStringLiteral("Travel/Memories")));
    QString filter, ratio, surveyPage;
    int page = -1, aspect = -1;
    EXPECT_EQ(runWizard(QString(), TFormWizard::PageTemplatesIndex,
                        [&](TFormWizard& W) {
                            W.ButtonRatioVert->click();
                            filter = W.ActiveRatioFilter();
                            W.ButtonNext->click();
                            page = W.ActivePage();
                            ratio = W.ActiveTemplateRatio;
                            aspect = W.TempSlideShow->GetAspectType();
                            if (OnlineHost().WizardActivePage) surveyPage = OnlineHost().WizardActivePage();
                        }),
              2);
    EXPECT_EQ(filter, QStringLiteral("9-16"));
    // The cancel survey's page while the wizard is open, none after.
    EXPECT_EQ(surveyPage, QStringLiteral("PageImages"));
    ASSERT_TRUE(OnlineHost().WizardActivePage);
    EXPECT_TRUE(OnlineHost().WizardActivePage().isEmpty());
    EXPECT_EQ(page, TFormWizard::PageImagesIndex) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ratio, QStringLiteral("9-16"));
    EXPECT_EQ(aspect, 7) << "the 9:16 show";
}

// Under every size a template made in more than one proportion asks which
// one first; Cancel keeps the first page and loads nothing.
TEST_F(FormWizardRoad, UnderEverySizeCancellingTheProportionQuestionStaysOnTheFirstPage) {
    ASSERT_TRUE(copyRoadFolder(shippedMemories(), shows + QStringLiteral("Travel/Memories")));
    int page = -1, slides = -1, slidesBefore = -2;
    EXPECT_EQ(runWizard(QString(), TFormWizard::PageTemplatesIndex,
                        [&](TFormWizard& W) {
                            W.ButtonRatioAll->click();
                            slidesBefore = W.TempSlideShow->Count();
                            wctest::whenModalShown([this](QWidget* Dialog) {
                                auto* chooser = qobject_cast<TFormTemplateSelectRatio*>(Dialog);
                                if (!chooser) return false;
                                ++ratioQuestions;
                                chooser->ButtonCancel->click();
                                return true;
                            });
                            W.ButtonNext->click();
                            page = W.ActivePage();
                            slides = W.TempSlideShow->Count();
                        }),
              2);
    EXPECT_EQ(ratioQuestions, 1);
    EXPECT_EQ(page, TFormWizard::PageTemplatesIndex);
    EXPECT_EQ(slides, slidesBefore) << "nothing loaded";
}

// A template whose show has no photo places cannot be chosen: Next stays on
// the first page, also when pressed again.
TEST_F(FormWizardRoad, ATemplateWithoutPhotoPlacesCannotBeChosen) {
    const QString folder = shows + QStringLiteral("Travel/Memories");
    ASSERT_TRUE(copyRoadFolder(shippedMemories(), folder));
    // Its show replaced by two slides of a background only.
    {
        TSlideContainer& scene = *SlideContainer;
        scene.Clear();
        TBackgroundData colour;
        for (int i = 0; i < 2; ++i) {
            auto* slide = new TSlide();
            slide->mTimeLength = 5;
            scene.AddSlide(slide);
            AddBackgroundLayer(slide, &colour, &scene);
        }
        scene.updateSlideTime();
        TTrackList tracks, records;
        TSlideShowSettings settings;
        ASSERT_TRUE(SaveSlideShowToFile(0, folder + QStringLiteral("/ShowTemplate.tmpfs"), &tracks, &records,
                                        &settings, false, false, nullptr, nullptr, false, false, false,
                                        false));
        scene.Clear();
    }
    std::vector<int> pages;
    int slides = 0;
    EXPECT_EQ(runWizard(QString(), TFormWizard::PageTemplatesIndex,
                        [&](TFormWizard& W) {
                            W.ButtonRatioHorz->click();
                            for (int i = 0; i < 2; ++i) {
                                W.ButtonNext->click();
                                pages.push_back(W.ActivePage());
                            }
                            slides = W.TempSlideShow->Count();
                        }),
              2);
    EXPECT_GT(slides, 1) << "the show was read";
    EXPECT_EQ(pages, (std::vector<int>{TFormWizard::PageTemplatesIndex, TFormWizard::PageTemplatesIndex}));
    EXPECT_TRUE(messages.isEmpty()) << "no message";
}

} // namespace
