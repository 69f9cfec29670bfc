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

#include <QPushButton>
#include <QTest>

namespace {

using editorsavetest::TransitionRoad;
using editortest::waitFor;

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
        const int result = inEditor(
            [&] {
                const QRect item = form->BrowserTransitions->ItemRect(0);
                QTest::mouseClick(form->BrowserTransitions->viewport(), Qt::LeftButton, {}, item.center());
                QTest::mouseClick(form->ButtonEdit, Qt::LeftButton);
            },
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

} // namespace
