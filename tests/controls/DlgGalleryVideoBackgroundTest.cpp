// The video-background gallery: on a program folder of its own (previews and
// clips made by the test) the preselection of a shipped background and of a
// user's video, OK with and without a clip, the open-video hook and its
// filter; on the built program folder the shipped backgrounds and a
// screenshot.
#include "DlgGalleryVideoBackground.h"

#include "ProgramFolder.h"
#include "ScreenGrab.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>

#include <QTest>

#include <gtest/gtest.h>

namespace {

class VideoGallery : public ::testing::Test {
protected:
    void SetUp() override {
        saved = ProgramFolder();
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        QDir().mkpath(dir.file(QStringLiteral("Images/VideoBackground")));
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            QImage im(60, 40, QImage::Format_RGB32);
            im.fill(Qt::darkCyan);
            ASSERT_TRUE(im.save(file(name, ".jpg")));
            if (QLatin1String(name) != QLatin1String("Gamma"))
                touch(file(name, ".qxprovdt")); // Gamma's clip is missing
        }
    }
    void TearDown() override {
        SetProgramFolder(saved);
        GalleryVideoBackgroundAnswer() = {};
        GalleryOpenVideoDialog() = {};
    }
    QString file(const char* Name, const char* Ext) const {
        return dir.file(QStringLiteral("Images/VideoBackground/") + QLatin1String(Name) + QLatin1String(Ext));
    }
    static void touch(const QString& Path) {
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Opens the gallery on File, hands it to Inspect, returns its answer.
    int run(const QString& File, const std::function<int(TFormGalleryVideoBackground&)>& Inspect) {
        GalleryVideoBackgroundAnswer() = Inspect;
        TFormGalleryVideoBackground g;
        g.GalleryFile = File;
        const int result = g.ShowModal();
        chosen = g.GalleryFile;
        return result;
    }
    QString saved, chosen;
    wctest::TempDir dir;
};

TEST_F(VideoGallery, AShippedBackgroundSelectsItsPreviewAUsersVideoNothing) {
    const struct {
        QString file;
        int selected;
    } cases[] = {
        {file("Beta", ".qxprovdt"), 1},
        {file("Beta", ".QXPROVDT").toUpper().replace(dir.path().toUpper(), dir.path()), 1},
        {QStringLiteral("/home/user/Videos/Beta.qxprovdt"), -1}, // the same name outside
        {QStringLiteral("/home/user/Videos/holiday.mp4"), -1},
        {QString(), -1},
    };
    for (const auto& c : cases) {
        int selected = -2;
        run(c.file, [&](TFormGalleryVideoBackground& g) {
            EXPECT_EQ(g.View->Count(), 3);
            EXPECT_EQ(g.View->ThumbWidth, 150);
            selected = g.View->SelectedIndex();
            return 2;
        });
        EXPECT_EQ(selected, c.selected) << c.file.toStdString();
    }
}

TEST_F(VideoGallery, OkNeedsASelectionAndItsClip) {
    bool openWithout = false, openMissing = false;
    const int result = run(QString(), [&](TFormGalleryVideoBackground& g) {
        g.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&g, wctest::waitBoundMs()));
        QTest::mouseClick(g.ButtonOk, Qt::LeftButton);
        openWithout = g.result() == 0 && g.isVisible();
        // Gamma has no clip: neither OK nor a double click takes it.
        QWidget* view = g.View->viewport();
        const QPoint gamma = g.View->ItemRect(2).center(), alpha = g.View->ItemRect(0).center();
        QTest::mouseClick(view, Qt::LeftButton, {}, gamma);
        QTest::mouseClick(g.ButtonOk, Qt::LeftButton);
        QTest::mouseDClick(view, Qt::LeftButton, {}, gamma);
        QTest::mouseRelease(view, Qt::LeftButton, {}, gamma);
        openMissing = g.result() == 0 && g.isVisible();
        // A double click on Alpha confirms it.
        QTest::mouseClick(view, Qt::LeftButton, {}, alpha);
        QTest::mouseDClick(view, Qt::LeftButton, {}, alpha);
        QTest::mouseRelease(view, Qt::LeftButton, {}, alpha);
        EXPECT_FALSE(g.isVisible());
        return g.result();
    });
    EXPECT_TRUE(openWithout);
    EXPECT_TRUE(openMissing);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(chosen, file("Alpha", ".qxprovdt"));
}

TEST_F(VideoGallery, AnotherFileTakesTheFirstChosen) {
    QString filter;
    GalleryOpenVideoDialog() = [&](QWidget*, const QString& Filter) {
        filter = Filter;
        return QStringList{QStringLiteral("/v/one.mkv"), QStringLiteral("/v/two.mp4")};
    };
    const int result = run(QString(), [](TFormGalleryVideoBackground& g) {
        EXPECT_TRUE(g.ButtonOpenFile->isVisibleTo(&g));
        g.ButtonOpenFile->click();
        return g.result();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(chosen, QStringLiteral("/v/one.mkv"));
    EXPECT_TRUE(filter.startsWith(QStringLiteral("Все форматы видео|*.3GP;*.ASF;")));
    EXPECT_TRUE(filter.contains(QStringLiteral("|AVI-видео (*.avi)|*.AVI;|")));
    EXPECT_TRUE(filter.endsWith(QStringLiteral("|MTS-видео (*.mts; *.m2ts; *.m2t)|*.MTS;*.M2TS;*.M2T")));
    // Cancelled: nothing changes, the gallery stays open.
    GalleryOpenVideoDialog() = [](QWidget*, const QString&) { return QStringList(); };
    EXPECT_EQ(run(QStringLiteral("/v/x.mp4"),
                  [](TFormGalleryVideoBackground& g) {
                      g.ButtonOpenFile->click();
                      return g.result();
                  }),
              0);
    EXPECT_EQ(chosen, QStringLiteral("/v/x.mp4"));
}

// The built program folder: every preview has its H.264 clip in MP4.
TEST(VideoGalleryShipped, EveryPreviewHasItsClip) {
    const QDir folder(ProgramFolder() + QStringLiteral("Images/VideoBackground"));
    const QStringList previews = folder.entryList({QStringLiteral("*.jpg")}, QDir::Files);
    ASSERT_GE(previews.size(), 3);
    for (const QString& preview : previews) {
        QFile clip(folder.filePath(QFileInfo(preview).completeBaseName() + QStringLiteral(".qxprovdt")));
        ASSERT_TRUE(clip.open(QIODevice::ReadOnly)) << clip.fileName().toStdString();
        const QByteArray head = clip.read(64 * 1024);
        EXPECT_EQ(head.mid(4, 4), QByteArray("ftyp"));
        EXPECT_TRUE(head.contains("avc1") || clip.readAll().contains("avc1"));
    }
    EXPECT_EQ(folder.entryList({QStringLiteral("*.png"), QStringLiteral("*.bmp")}, QDir::Files).size(), 0);
}

TEST(VideoGalleryShipped, Screenshot) {
    TFormGalleryVideoBackground g;
    g.GalleryFile = ProgramFolder() + QStringLiteral("Images/VideoBackground/Rays.qxprovdt");
    g.FormShow();
    ASSERT_GE(g.View->SelectedIndex(), 0);
    for (const QSize size : {g.minimumSize(), QSize(760, 520)}) {
        g.resize(size);
        g.show();
        // Thumbnails drawn: the waves' blue and the rays' warm yellow show.
        const auto drawn = [&](const QImage& s) {
            if (s.width() < size.width() ||
                QColor(s.pixel(size.width() - 4, size.height() - 4)).lightness() < 100)
                return false;
            int warm = 0;
            for (int y = 0; y < s.height(); y += 2)
                for (int x = 0; x < s.width(); x += 2) {
                    const QColor c(s.pixel(x, y));
                    warm += c.red() > 220 && c.green() > 170 && c.blue() < 150 ? 1 : 0;
                }
            return warm > 200;
        };
        const QImage shot = wctest::grabWhen(g, drawn);
        EXPECT_TRUE(drawn(shot));
        // As many columns as fit: laid out for the view's own size (not one
        // it had before the layout placed it), with a border that leaves
        // room for them.
        const int client = g.View->width() - 2 * g.View->frameWidth();
        EXPECT_EQ(g.View->Columns(), (client - g.View->verticalScrollBar()->sizeHint().width()) / 150)
            << size.width();
        EXPECT_GE(g.View->Columns(), 2);
        EXPECT_TRUE(
            wctest::saveScreenshot(shot, QStringLiteral("VideoBackgroundGallery-%1").arg(size.width())));
    }
}

} // namespace
