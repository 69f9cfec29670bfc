// The layer list's thumbnails on the open editor: pictures by pass and by
// description, undecodable clips, icons of the other kinds, stopping the
// worker in the middle of a pass, deletes and undos while it runs, and a
// screenshot of the Slide page with a mask group (kept as an artefact, also
// under Xvfb).
#include "LayerListTestSupport.h"

#include "ActionsPreviewLayers.h"
#include "LayerFactories.h"
#include "OutputLibraries.h"
#include "TextureContainerGroup.h"
#include "VideoThumbnail.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <thread>

namespace {

using editortest::colourDistance;
using editortest::waitFor;
using layerlisttest::LayerListFixture;

class LayerThumbnails : public LayerListFixture {
protected:
    void SetUp() override {
        LayerListFixture::SetUp();
        InitVideoThumbnailDecoders();
    }
    void TearDown() override {
        TPreviewLayerInfo::OnRender = nullptr;
        LayerListFixture::TearDown();
    }
    // The editor in thumbnail mode with its worker made but not started:
    // the test runs the passes itself.
    TFormEditor& openThumbnails() {
        TFormEditor& e = openList();
        TFormEditor::SetTag(e.LayerListArea.ListBoxLayers, 1);
        e.LayerListArea.UpdatePreviewLayersState();
        e.TimerPreviewLayers->stop();
        refill();
        return e;
    }
    TPreviewLayersThread& worker() { return *page().PreviewLayersThread; }
    TPreviewLayerInfo* entry(const TLayer* Layer) { return worker().FindLayerInfo(Layer); }
    QString clip(const QString& Name, const char* Colour) {
        const QString file = dir.file(Name);
        EXPECT_TRUE(
            wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("color=c=%1:s=96x64:d=1:r=10").arg(QLatin1String(Colour)),
                                    QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                   file));
        return file;
    }
    // Share of the row's picture zone near Colour, in a grab of the list.
    double pictureShare(const QImage& Shot, const TLayer* Layer, const QColor& Colour) {
        const QRect r = page().RowRect(rowOf(Layer));
        const QRect zone(r.left() + page().LayerIconColumnWidth(), r.top(), page().ItemHeight(), r.height());
        int near = 0, total = 0;
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x, ++total)
                near += Shot.valid(x, y) && colourDistance(Shot.pixelColor(x, y), Colour) < 60;
        return total ? double(near) / total : 0;
    }
    QImage grabList() { return list()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(LayerThumbnails, APhotoIsPicturedInTheFirstPassAVideoAndAShapeInTheSecond) {
    TSlide* slide = slideWithBackground();
    TLayer* photo = addPhoto(slide, picture(QStringLiteral("red.png"), Qt::red));
    FFMpegWrapper::LoadVideoLibrary();
    ASSERT_TRUE(FFMpegWrapper::IsLoaded());
    auto* video = add<TVeyLayerVideo>(slide);
    TLayer* shape = AddRectangleLayer(slide, nullptr);
    ASSERT_NE(shape, nullptr);
    openThumbnails();
    {
        // The clip as context 1's cache holds it (context 0 has no GL here).
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        double length = 0;
        Cardinal w = 0, h = 0, w2 = 0, h2 = 0;
        bool sound = false;
        video->mTextureId[1] = TextureContainerGroups[1]->loadVideoTexture(
            clip(QStringLiteral("green.mp4"), "0x00ff00"), 0x2703, 0x2601, 0x2900, 0x1401, false, 0, 0,
            length, w, h, w2, h2, sound);
        ASSERT_TRUE(IsValidID(video->mTextureId[1]));
    }
    EXPECT_EQ(page().ItemHeight(), 52);
    EXPECT_EQ(page().LayerIconColumnWidth(), 28);
    EXPECT_EQ(editor->ButtonListLayersView->text(), QStringLiteral("Скрыть эскизы"));

    worker().RunPass();
    ASSERT_NE(entry(photo), nullptr);
    EXPECT_FALSE(entry(photo)->Preview.isNull()) << "a photo's description is known when its entry is made";
    EXPECT_LE(std::max(entry(photo)->Preview.width(), entry(photo)->Preview.height()), 48);
    EXPECT_TRUE(entry(video)->Preview.isNull());
    EXPECT_TRUE(entry(shape)->Preview.isNull());
    QImage shot = grabList();
    EXPECT_GT(pictureShare(shot, photo, Qt::red), 0.3);
    EXPECT_LT(pictureShare(shot, video, Qt::green), 0.05) << "the video row keeps its icon for now";

    worker().RunPass();
    EXPECT_FALSE(entry(video)->Preview.isNull()) << "the video's file is taken on the second refresh";
    EXPECT_FALSE(entry(shape)->Preview.isNull());
    shot = grabList();
    EXPECT_GT(pictureShare(shot, video, Qt::green), 0.3);
    EXPECT_EQ(entry(photo)->PreviewsMade, 1) << "an unchanged description is not rendered again";
}

TEST_F(LayerThumbnails, ACropChangeRemakesThePictureAMoveDoesNot) {
    TSlide* slide = slideWithBackground();
    auto* photo = addPhoto(slide, picture(QStringLiteral("wide.png"), Qt::blue, {96, 48}));
    openThumbnails();
    worker().RunPass();
    ASSERT_EQ(entry(photo)->PreviewsMade, 1);
    EXPECT_EQ(entry(photo)->Preview.size(), QSize(48, 24));
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        photo->mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueTranslateX] += 0.3;
    }
    worker().RunPass();
    EXPECT_EQ(entry(photo)->PreviewsMade, 1) << "a move is no new picture";
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        photo->EffectsAndCropData->ImageCrop = TFloatRect{0, 0, 0.5f, 1};
    }
    worker().RunPass();
    EXPECT_EQ(entry(photo)->PreviewsMade, 2) << "a crop is part of the description";
}

TEST_F(LayerThumbnails, AnUndecodableClipKeepsItsIconUntilItsFileChangesAndTextsAndMasksNeverGetPictures) {
    TSlide* slide = slideWithBackground();
    auto* text = add<TVeyLayerText>(slide);
    auto* mask = add<TVeyLayerMask>(slide);
    openThumbnails();
    worker().RunPass();
    worker().RunPass();
    for (TLayer* l : {static_cast<TLayer*>(text), static_cast<TLayer*>(mask)}) {
        ASSERT_NE(entry(l), nullptr);
        EXPECT_TRUE(entry(l)->LayerData.isEmpty());
        EXPECT_TRUE(entry(l)->Preview.isNull());
    }

    // A clip entry as the refresh leaves it, first with a file no decoder reads.
    const QString broken = dir.file(QStringLiteral("broken.mp4"));
    ASSERT_TRUE(wctest::writeFileBytes(broken, QByteArray(4096, 'x')));
    TPreviewLayerInfo info;
    info.Layer = text;
    info.Kind = TPreviewKind::Video;
    info.LayerData = broken;
    std::atomic<int> tries{0};
    TPreviewLayerInfo::OnRender = [&](const TPreviewLayerInfo&) { ++tries; };
    EXPECT_FALSE(info.UpdatePreview());
    EXPECT_FALSE(info.UpdatePreview());
    EXPECT_EQ(tries.load(), 1) << "a failed description is not tried again";
    EXPECT_TRUE(info.Preview.isNull());
    info.LayerData = clip(QStringLiteral("blue.mp4"), "0x0000ff");
    EXPECT_TRUE(info.UpdatePreview());
    EXPECT_EQ(tries.load(), 2);
    EXPECT_EQ(info.WaitLoadPreview.load(), 0);
    // An entry being drawn is skipped by the worker, and the reverse.
    info.LayerData = broken + QStringLiteral("2");
    ASSERT_TRUE(info.TryLock());
    EXPECT_FALSE(info.UpdatePreview());
    EXPECT_EQ(tries.load(), 2);
    info.Unlock();
}

TEST_F(LayerThumbnails, SwitchingToPlainModeInTheMiddleOfAPassWaitsForIt) {
    TSlide* slide = slideWithBackground();
    addPhoto(slide, picture(QStringLiteral("red.png"), Qt::red));
    TFormEditor& e = openThumbnails();
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false, released = false;
    TPreviewLayerInfo::OnRender = [&](const TPreviewLayerInfo&) {
        std::unique_lock<std::mutex> guard(lock);
        entered = true;
        changed.notify_all();
        changed.wait(guard, [&] { return released; });
    };
    TPreviewLayersThread* running = page().PreviewLayersThread.get();
    page().OnTimerStartPreviewLayers();
    ASSERT_TRUE(running->Started());
    EXPECT_FALSE(e.TimerPreviewLayers->isActive());
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> guard(lock);
        return entered;
    }));
    // Released only once the switch has asked the worker to stop.
    std::thread releaser([&] {
        while (!running->Terminated())
            std::this_thread::yield();
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    });
    TFormEditor::SetTag(e.LayerListArea.ListBoxLayers, 0);
    e.LayerListArea.UpdatePreviewLayersState();
    releaser.join();
    EXPECT_EQ(page().PreviewLayersThread, nullptr);
    EXPECT_EQ(page().ItemHeight(), 30);
    EXPECT_EQ(page().LayerIconColumnWidth(), 24);
    EXPECT_EQ(e.ButtonListLayersView->text(), QStringLiteral("Показать эскизы"));
    EXPECT_EQ(TFormEditor::Tag(e.ButtonListLayersView), 1);
    EXPECT_FALSE(e.TimerPreviewLayers->isActive());
}

TEST_F(LayerThumbnails, DeletesAndUndosWhileTheWorkerRunsNeverDrawADeletedLayersPicture) {
    TSlide* slide = slideWithBackground();
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    std::vector<TLayer*> photos;
    for (int i = 0; i < 4; ++i) {
        auto* photo = addPhoto(slide, picture(QStringLiteral("p%1.png").arg(i), colours[i]));
        photo->UserName = QStringLiteral("p%1").arg(i);
        // Registered in context 0's cache, as a photo the editor adds: the
        // undo's snapshot stores the picture the texture is made from. The
        // main preview, which would give that cache its size limit, is not
        // running here.
        TextureContainerGroups[0]->mMaxTextureSize = 2048;
        Cardinal w = 0, h = 0, w2 = 0, h2 = 0;
        photo->mTextureId[0] =
            TextureContainerGroups[0]->loadTexture(photo->EffectsAndCropData->SaveToString(), 0x2601, 0x2601,
                                                   0x812F, 0x1401, false, 0, 0x1908, w, h, w2, h2);
        ASSERT_TRUE(IsValidID(photo->mTextureId[0]));
        photos.push_back(photo);
    }
    TFormEditor& e = openThumbnails();
    page().OnTimerStartPreviewLayers();
    ASSERT_TRUE(waitFor([&] { return worker().Passes() >= 1; }));
    for (int i = 0; i < 200; ++i) {
        if (i % 2 == 0) {
            // The next photo in turn among those the slide still has.
            TLayer* victim = nullptr;
            int which = -1;
            {
                std::lock_guard<TSceneLock> hold(SlideContainer->lock());
                std::vector<TLayer*> present;
                for (int p = 0; p < slide->Count(); ++p)
                    if (slide->GetItems(p)->UserName.startsWith(QLatin1Char('p')))
                        present.push_back(slide->GetItems(p));
                if (!present.empty()) {
                    victim = present[size_t(i / 2) % present.size()];
                    which = victim->UserName.mid(1).toInt();
                }
            }
            if (!victim) continue;
            // Now and then its picture is awaited before the delete (the
            // worker makes it again for a layer an undo brought back), so the
            // check below is known to see a row that had a picture.
            if (i % 20 == 0) {
                ASSERT_TRUE(waitFor([&] { return pictureShare(grabList(), victim, colours[which]) > 0.3; }))
                    << "step " << i;
            }
            const int row = rowOf(victim);
            e.HistoryManager->AddRecord();
            {
                std::lock_guard<TSceneLock> hold(SlideContainer->lock());
                slide->DeleteLayer(victim);
            }
            // The rows still name the deleted layer until the next tick.
            const QImage shot = grabList();
            const QRect r = page().RowRect(row);
            const QRect zone(r.left() + page().LayerIconColumnWidth(), r.top(), page().ItemHeight(),
                             r.height());
            int near = 0;
            for (int y = zone.top(); y <= zone.bottom(); ++y)
                for (int x = zone.left(); x <= zone.right(); ++x)
                    near += shot.valid(x, y) && colourDistance(shot.pixelColor(x, y), colours[which]) < 60;
            ASSERT_EQ(near, 0) << "step " << i << ": a deleted layer's picture was drawn";
        } else {
            e.HistoryManager->Undo();
        }
        refill();
        QCoreApplication::processEvents();
    }
    // Each refill is a tick that found work: it rings the worker.
    const int passes = worker().Passes();
    ASSERT_TRUE(waitFor([&] {
        refill();
        return worker().Passes() >= passes + 2;
    }));
    EXPECT_EQ(worker().ListLayers.size(), size_t(slide->Count())) << "one entry per layer";
}

// The worker sleeps while the editor is quiet: a paused editor's ticks that
// find nothing to do bring no pass; a change the tick finds does, and so
// does input anywhere.
TEST_F(LayerThumbnails, TheWorkerSleepsUntilTheEditorFindsAChange) {
    TSlide* slide = slideWithBackground();
    auto* photo = addPhoto(slide, picture(QStringLiteral("wide.png"), Qt::blue, {96, 48}));
    TFormEditor& e = openThumbnails();
    e.TimerOpenGL->start();
    page().OnTimerStartPreviewLayers();
    ASSERT_TRUE(waitFor([&] { return entry(photo) && entry(photo)->PreviewsMade == 1; }));
    ASSERT_TRUE(waitFor([&] { return e.TickAsleep(); }));
    // A click wakes the tick (its press and its release each ring the
    // worker); the second of quiet ticks after it, until the tick sleeps
    // again, rings no more.
    const int passes = worker().Passes();
    int ticks = 0;
    const QMetaObject::Connection counting =
        QObject::connect(e.TimerOpenGL, &QTimer::timeout, [&ticks] { ++ticks; });
    QTest::mouseClick(e.LabelTime1, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return ticks > 0 && e.TickAsleep(); }));
    QObject::disconnect(counting);
    EXPECT_GT(ticks, 20);
    EXPECT_LE(worker().Passes(), passes + 2) << "a quiet editor woke the thumbnail worker";
    // A crop changed under the scene lock, as a dialog's command does, then a
    // click: the picture is made again.
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        photo->EffectsAndCropData->ImageCrop = TFloatRect{0, 0, 0.5f, 1};
    }
    QTest::mouseClick(e.LabelTime1, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return entry(photo)->PreviewsMade == 2; }));
    // A layer added is found by the tick, which rings.
    addPhoto(slide, picture(QStringLiteral("red.png"), Qt::red));
    EXPECT_TRUE(waitFor([&] { return worker().ListLayers.size() == size_t(slide->Count()); }));
}

TEST_F(LayerThumbnails, SlidePageWithAMaskGroupAsAScreenshot) {
    TSlide* slide = slideWithBackground();
    add<TVeyLayerText>(slide)->UserName = QStringLiteral("Заголовок");
    auto* mask = add<TVeyLayerMask>(slide);
    const QColor colours[] = {QColor(220, 40, 40), QColor(40, 160, 60), QColor(40, 80, 220)};
    std::vector<TLayer*> members;
    for (int i = 0; i < 3; ++i)
        members.push_back(addPhoto(slide, picture(QStringLiteral("s%1.png").arg(i), colours[i]), mask));
    TFormEditor& e = openThumbnails();
    select(members[1]);
    refill();
    e.PageControl->setCurrentWidget(e.PageSlide);
    worker().RunPass();
    QImage shot;
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        shot = e.PageSlide->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage rows = grabList();
        for (int i = 0; i < 3; ++i)
            if (pictureShare(rows, members[size_t(i)], colours[i]) < 0.3) return false;
        return true;
    })) << "the members' pictures never showed";
    const QString path = wctest::screenshotPath(
        QStringLiteral("slide-editor-layer-list-%1.png").arg(QGuiApplication::platformName()));
    ASSERT_TRUE(shot.save(path));
    std::printf("screenshot: %s\n", qPrintable(path));
    // The selected member's row carries the selection colour.
    const QRect r = page().RowRect(rowOf(members[1]));
    const QPoint inRow = list()->viewport()->mapTo(e.PageSlide, QPoint(r.right() - 40, r.center().y()));
    EXPECT_LT(colourDistance(shot.pixelColor(inRow), QColor(124, 207, 255)), 30);
}

} // namespace
