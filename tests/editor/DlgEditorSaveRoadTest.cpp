// The main road of a user transition as a user walks it, with the real host
// window, the transition editor window, the slide editor's render thread on
// headless EGL and the host program's stand-in listening for change notices:
// a save that cannot be written tells nobody anything and loses nothing.
#include "TransitionRoadFixture.h"

#include "InterfaceTexts.h"
#include "LayerFactories.h"
#include "SlideLayerUtils.h"
#include "TThumbnailGrid.h"
#include "VeyOpenGLLayers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>

namespace {

using editorsavetest::answerNameDialog;
using editorsavetest::folderBytes;
using editorsavetest::TransitionRoad;
using editorsavetest::userTransitions;

TEST_F(TransitionRoad, SavesThatCannotBeWrittenTellNobodyAndLoseNothing) {
    // A new transition whose folder name a plain file already takes.
    ASSERT_TRUE(QDir().mkpath(userTransitions()));
    {
        QFile taken(userTransitions() + QStringLiteral("Wave"));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("not a folder");
    }
    auto before = folderBytes(userTransitions());
    struct TSeen {
        QStringList Messages;
        bool OpenAfterSave = false, Restore = false, SameBytes = false;
    } seen;
    // Save, what came of it, then Cancel.
    auto failingSave = [&](TFormEditor& e) {
        e.ButtonSave->click();
        seen.Messages = editorMessages;
        seen.OpenAfterSave = e.isVisible();
        seen.Restore = e.mRestore;
        seen.SameBytes = folderBytes(userTransitions()) == before;
        e.ButtonCancel->click();
    };
    EXPECT_EQ(inEditor([&] { form->ButtonNewClick(); },
                       [&](TFormEditor& e) {
                           answerNameDialog(QStringLiteral("Wave"));
                           failingSave(e);
                       }),
              erCancel);
    ASSERT_EQ(seen.Messages.size(), 1);
    EXPECT_TRUE(seen.Messages[0].startsWith(MSG_ERR_SAVE_TEMPLATE)) << qPrintable(seen.Messages[0]);
    EXPECT_TRUE(seen.OpenAfterSave);
    EXPECT_TRUE(seen.Restore) << "Cancel after a failed save still puts the slide back";
    EXPECT_TRUE(seen.SameBytes);
    EXPECT_EQ(form->BrowserTransitions->Count(), 0);

    // An open "Wave" whose Template.tmpfs became a folder meanwhile.
    QFile::remove(userTransitions() + QStringLiteral("Wave"));
    placeWave();
    seen = {};
    editorMessages.clear();
    const QString file = userTransitions() + QStringLiteral("Wave/Template.tmpfs");
    form->BrowserTransitions->SetSelectedIndex(0);
    const int result = inEditor([&] { form->ButtonEditClick(); },
                                [&](TFormEditor& e) {
                                    QFile::remove(file);
                                    QDir().mkpath(file);
                                    QFile inside(file + QStringLiteral("/keep"));
                                    if (inside.open(QIODevice::WriteOnly)) inside.write("kept");
                                    inside.close();
                                    before = folderBytes(userTransitions());
                                    failingSave(e);
                                });
    EXPECT_EQ(result, erCancel);
    ASSERT_EQ(seen.Messages.size(), 1);
    EXPECT_TRUE(seen.Messages[0].startsWith(MSG_ERR_SAVE_TEMPLATE)) << qPrintable(seen.Messages[0]);
    EXPECT_TRUE(seen.OpenAfterSave);
    EXPECT_TRUE(seen.Restore);
    EXPECT_TRUE(seen.SameBytes);
    EXPECT_TRUE(windowMessages.isEmpty()) << qPrintable(windowMessages.join(QLatin1Char('\n')));
    EXPECT_EQ(standIn->end(), 0) << qPrintable(standIn->output);
}

// After Save and Edit a photo's row still reads the file the user added,
// not the numbered copy the template keeps.
TEST_F(TransitionRoad, SaveAndEditKeepThePhotosName) {
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(30, 160, 90));
    const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("photo2.jpg"));
    ASSERT_TRUE(photo.save(file));
    const auto rowName = [](TFormEditor& e) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        for (TLayer* layer : e.GetCurrentSlide()->Layers())
            if (dynamic_cast<TVeyLayerImage*>(layer)) {
                QString name;
                int32_t icon = 0;
                GetLayerDisplayName(layer, name, icon);
                return name;
            }
        return QString();
    };
    QString before, after;
    inEditor([&] { form->ButtonNewClick(); },
             [&](TFormEditor& e) {
                 AddImageLayer(1, e.GetCurrentSlide(), file, false, 0, nullptr, 0.4f);
                 before = rowName(e);
                 answerNameDialog(QStringLiteral("Named"));
                 e.ButtonSave->click();
             });
    ASSERT_EQ(before, QStringLiteral("photo2.jpg"));
    ASSERT_EQ(form->BrowserTransitions->Count(), 1);
    form->BrowserTransitions->SetSelectedIndex(0);
    inEditor([&] { form->ButtonEditClick(); }, [&](TFormEditor& e) { after = rowName(e); });
    EXPECT_EQ(after, before);
    EXPECT_TRUE(QFileInfo(userTransitions() + QStringLiteral("Named/0.jpg")).isFile())
        << "the copy is numbered";
}

} // namespace
