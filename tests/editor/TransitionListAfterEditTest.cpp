// The transition list as the user sees it when the slide editor closes:
// Edit pressed on a transition, a rectangle added, Save pressed. The list
// draws itself again as soon as the editor is gone, before the editor's
// hand-over (its render thread closed, the main preview restarted) and the
// list's refresh, which take a while: a screen that does not keep covered
// pixels shows the editor's last picture there until then. Then the list
// shows the saved transition's new picture. In English and German (the
// window has one size), also as real X windows.
#include "TransitionRoadFixture.h"

#include "LanguageScope.h"
#include "ScreenGrab.h"

#include "TestSupport.h"
#include "TextureContainerGroup.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

namespace {

using editorsavetest::TransitionRoad;
using editortest::waitFor;

// The first transition of the list selected, then Edit.
void clickEditOnFirst(TFormWipecrafter& Form) {
    const QRect item = Form.BrowserTransitions->ItemRect(0);
    QTest::mouseClick(Form.BrowserTransitions->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseClick(Form.ButtonEdit, Qt::LeftButton);
}

// Notes the list's paints once the editor has been hidden.
struct TPaintWatch : QObject {
    QWidget* List = nullptr;
    bool EditorHidden = false;
    int ListPaintsSinceHidden = 0;
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched == List) {
            if (EditorHidden && Event->type() == QEvent::Paint) ++ListPaintsSinceHidden;
        } else if (Event->type() == QEvent::Hide) {
            EditorHidden = true;
        }
        return false;
    }
};

TEST_F(TransitionRoad, AfterSaveTheListDrawsItselfBeforeTheEditorsHandOver) {
    placeWave();
    const QString preview = editorsavetest::userTransitions() + QStringLiteral("Wave/Preview.jpg");
    for (const auto& [index, code] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        SCOPED_TRACE(code);
        const wctest::LanguageScope language(index);
        form = std::make_unique<TFormWipecrafter>();
        form->UpdateUserTransitions();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), wctest::waitBoundMs()));
        const QImage oldPreview(preview);
        TPaintWatch watch;
        watch.List = form.get();
        form->installEventFilter(&watch);
        int paintsWhenEditorGone = -1;
        const int result =
            inEditor([&] { clickEditOnFirst(*form); },
                     [&](TFormEditor& e) {
                         e.installEventFilter(&watch);
                         // The editor is freed right after its hand-over, before the
                         // list refreshes.
                         QObject::connect(&e, &QObject::destroyed,
                                          [&] { paintsWhenEditorGone = watch.ListPaintsSinceHidden; });
                         const int layers = e.GetCurrentSlide()->Count();
                         e.AddArea.ItemAddShape4->trigger();
                         ASSERT_EQ(e.GetCurrentSlide()->Count(), layers + 1) << "a rectangle added";
                         QTest::mouseClick(e.ButtonSave, Qt::LeftButton);
                     });
        ASSERT_EQ(result, erSaved);
        EXPECT_GT(paintsWhenEditorGone, 0) << "the list drew itself before the editor's hand-over ended";
        EXPECT_NE(QImage(preview), oldPreview) << "Save wrote the transition's new picture";
        // The list at rest shows the new picture, drawn as it draws it.
        const QRect item = form->BrowserTransitions->ItemRect(0);
        const QPoint at = form->BrowserTransitions->viewport()->mapTo(form.get(), item.topLeft());
        const QImage shot = wctest::grabWhen(*form, [&](const QImage& S) {
            return wctest::showsOwnDrawing(S, *form->BrowserTransitions->viewport(), item, at) &&
                   wctest::showsOwnDrawing(S, *form, form->rect(), QPoint());
        });
        wctest::saveScreenshot(shot,
                               QStringLiteral("transition-list-after-save-%1").arg(QLatin1String(code)));
        form->removeEventFilter(&watch);
    }
}

// What the main preview's context holds for nothing: GL textures that no
// slide uses any more (kept for reuse, with their driver memory) and video
// slots claimed.
struct TContextZero {
    int Textures = 0, VideoSlots = 0;
};

TContextZero contextZero() {
    TContextZero held;
    TTextureContainerGroup* group = TextureContainerGroups[0];
    if (!group) return held;
    std::lock_guard lock(group->mCS);
    for (int i = 0; i < group->Count(); ++i)
        for (int t = 0; t < group->GetItems(i)->Count(); ++t)
            if (const TTexture* texture = group->GetItems(i)->GetItems(t);
                texture->mId != 0 && texture->isEmpty())
                ++held.Textures;
    for (const auto& id : group->mVideoId)
        if (id != TTextureContainerGroup::kFreeSlot) ++held.VideoSlots;
    return held;
}

// Edit, a clip added, Cancel and No: the slide the editor worked on is
// thrown away, and nothing of it (the clip's slot, its textures) is loaded
// into the main preview's context on the way out.
TEST_F(TransitionRoad, CancelledEditLeavesNothingOfItsSlideInTheMainPreview) {
    placeWave();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=size=320x180:rate=25:duration=2"),
                                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                       clip));
    form->show();
    const TContextZero before = contextZero();
    const int64_t framesBefore = mainForm->ActionsOpenGL->FramesToPanel();
    answers << IDNO;
    const int result = inEditor([&] { clickEditOnFirst(*form); },
                                [&](TFormEditor& e) {
                                    const int layers = e.GetCurrentSlide()->Count();
                                    e.AddArea.OpenFilesDialog = [&](const QString&, const QString&, bool) {
                                        return QStringList{clip};
                                    };
                                    e.AddArea.ItemAddVideo->trigger();
                                    ASSERT_EQ(e.GetCurrentSlide()->Count(), layers + 1) << "the clip added";
                                    const int64_t frames = e.FramesToPanel();
                                    ASSERT_TRUE(waitFor([&] { return e.FramesToPanel() > frames; }))
                                        << "the editor drew the clip";
                                    QTest::mouseClick(e.ButtonCancel, Qt::LeftButton);
                                });
    ASSERT_EQ(result, erCancel);
    // The main preview draws the show again after the editor.
    ASSERT_TRUE(waitFor([&] { return mainForm->ActionsOpenGL->FramesToPanel() > framesBefore; }));
    const TContextZero after = contextZero();
    EXPECT_EQ(after.VideoSlots, before.VideoSlots) << "no clip of the edited slide in the main preview";
    EXPECT_LE(after.Textures, before.Textures) << "no texture of the edited slide left in the main preview";
}

} // namespace
