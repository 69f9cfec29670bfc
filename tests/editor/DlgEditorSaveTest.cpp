// Saving from the slide editor with its real render thread on headless EGL:
// a new transition named in the dialog (the slide's thumbnail, the template's
// preview, camera mode, a second Save meanwhile, a cancelled dialog), an
// edited template whose file is gone, a write that fails (its name offered
// again), and "Добавить в
// шаблоны".
#include "EditorSaveTestSupport.h"
#include "EditorTestSupport.h"

#include "InterfaceTexts.h"
#include "TBitmap32.h"
#include "VeyLog.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>

#include <cerrno>
#include <cstring>

namespace {

using editorsavetest::answerNameDialog;
using editorsavetest::folderBytes;
using editorsavetest::openNameDialogs;
using editorsavetest::userSlides;
using editorsavetest::userTransitions;
using editortest::EditorFixture;

// A size fitted into Width x Height: inside it and touching two sides.
::testing::AssertionResult fitsInto(const QSize& Size, int Width, int Height) {
    if (Size.width() <= Width && Size.height() <= Height && Size.width() > 0 && Size.height() > 0 &&
        (Size.width() == Width || Size.height() == Height))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << Size.width() << " x " << Size.height() << " is not fitted into " << Width << " x " << Height;
}

QSize previewSize(const TSlide* Slide) {
    return Slide->PreviewBitmap32 ? QSize(Slide->PreviewBitmap32->Width(), Slide->PreviewBitmap32->Height())
                                  : QSize();
}

class EditorSave : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        if (IsSkipped()) return;
        editorsavetest::clearUserTemplates();
    }
    void TearDown() override {
        EditorFixture::TearDown();
        editorsavetest::clearUserTemplates();
    }
    // The editor on a two-second slide in transition mode (a new transition
    // when Template is empty), shown.
    TFormEditor& openTransition(const QString& Template = QString()) {
        slideWithBackground(2.0);
        TFormEditor& e = open(false);
        e.SetTemplateMode(Template, true);
        e.show();
        EXPECT_TRUE(editortest::waitFor([&] { return e.FramesToPanel() > 0; }));
        return e;
    }
    QStringList restores() const { return host.calls(QStringLiteral("StartRenderAfterEditor")); }
};

TEST_F(EditorSave, ANewTransitionIsNamedWrittenAndClosesTheEditor) {
    TFormEditor& e = openTransition();
    TSlide* slide = e.GetCurrentSlide();
    slide->UseCamera = true;
    // A second Save while this one waits for its name does nothing; a
    // second dialog it opened anyway is seen and cancelled.
    auto nested = std::make_shared<bool>(false);
    auto texts = std::make_shared<QStringList>();
    answerNameDialog(QStringLiteral("Wave"), [&e, nested, texts](TFormSaveTemplateSlide* first) {
        *texts << first->windowTitle() << first->GroupBox->title() << first->Edit->text();
        // Bound to the first dialog: once it is gone the check is dropped,
        // never run against a later test's dialog.
        QTimer::singleShot(0, first, [nested, first] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TFormSaveTemplateSlide*>(w); d && d != first && d->isVisible()) {
                    *nested = true;
                    d->ButtonCancel->click();
                }
        });
        e.SaveArea.ButtonSaveClick();
    });
    e.ButtonSave->click();
    EXPECT_FALSE(*nested) << "a second Save opened a second dialog";
    // The dialog names a transition, not a template.
    EXPECT_EQ(*texts,
              (QStringList{QStringLiteral("Сохранить переход"), QStringLiteral("Введите имя перехода:"),
                           QStringLiteral("Новый переход")}));
    EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(QLatin1Char('\n')));
    EXPECT_EQ(e.result(), erSaved);
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(restores(), QStringList{QStringLiteral("StartRenderAfterEditor 1 0 no-frame")})
        << "a saved edit is kept";

    const QString folder = userTransitions() + QStringLiteral("Wave/");
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("Template.tmpfs")).isFile());
    const QImage preview(folder + QStringLiteral("Preview.jpg"));
    EXPECT_TRUE(fitsInto(preview.size(), 800, 800)) << "the frame fitted into 800 x 800";
    EXPECT_TRUE(fitsInto(previewSize(slide), 154, 88)) << "the slide's own thumbnail";
    EXPECT_FALSE(slide->UseCamera.load()) << "a saved slide is never left in camera mode";
    EXPECT_EQ(TFormEditor::Tag(e.ButtonSave), 0);
}

TEST_F(EditorSave, YesToTheCloseQuestionSavesAndClosesOnceOrStaysWhenNothingWasWritten) {
    // Yes, and the transition's name is already taken by a plain file.
    ASSERT_TRUE(QDir().mkpath(userTransitions()));
    QFile taken(userTransitions() + QStringLiteral("Taken"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    TFormEditor& e = openTransition();
    int finished = 0;
    QObject::connect(&e, &QDialog::finished, [&finished] { ++finished; });
    e.IsModified = true;
    answers << 6;
    answerNameDialog(QStringLiteral("Taken"));
    e.CloseWith(erClosed);
    ASSERT_EQ(asked.size(), 2) << qPrintable(asked.join(QLatin1Char('\n')));
    EXPECT_EQ(asked[0], QStringLiteral("Переход был изменен. Сохранить изменения?"));
    EXPECT_TRUE(asked[1].startsWith(MSG_ERR_SAVE_TEMPLATE)) << qPrintable(asked[1]);
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(finished, 0);
    // Yes again, with a free name.
    asked.clear();
    answers << 6;
    answerNameDialog(QStringLiteral("Wave"));
    e.CloseWith(erClosed);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Переход был изменен. Сохранить изменения?")});
    EXPECT_EQ(e.result(), erSaved);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(QFileInfo::exists(userTransitions() + QStringLiteral("Wave/Template.tmpfs")));
}

TEST_F(EditorSave, ACancelledNameLeavesTheEditorOpenAndSaveUsable) {
    TFormEditor& e = openTransition();
    answerNameDialog(QString());
    e.ButtonSave->click();
    EXPECT_TRUE(e.isVisible());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(TFormEditor::Tag(e.ButtonSave), 0);
    EXPECT_FALSE(QDir(userTransitions()).exists());
    answerNameDialog(QStringLiteral("Second try"));
    e.ButtonSave->click();
    EXPECT_EQ(e.result(), erSaved);
    EXPECT_TRUE(QFileInfo::exists(userTransitions() + QStringLiteral("Second try/Template.tmpfs")));
}

TEST_F(EditorSave, AnEditedTemplateWhoseFileIsGoneIsSavedUnderItsFolderName) {
    const QString folder = userTransitions() + QStringLiteral("Gone/");
    ASSERT_TRUE(QDir().mkpath(folder));
    TFormEditor& e = openTransition(folder + QStringLiteral("Template.tmpfs"));
    e.ButtonSave->click();
    EXPECT_EQ(openNameDialogs(), 0);
    EXPECT_EQ(e.result(), erSaved);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("Template.tmpfs")).isFile());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("Preview.jpg")).isFile());
}

TEST_F(EditorSave, AFailedWriteSaysSoKeepsTheEditorOpenAndCancelStillRestores) {
    // The new transition's folder name is taken by a plain file.
    ASSERT_TRUE(QDir().mkpath(userTransitions()));
    {
        QFile taken(userTransitions() + QStringLiteral("Wave"));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("not a folder");
    }
    const auto before = folderBytes(userTransitions());
    AppLog = std::make_unique<TAppLog>();
    TFormEditor& e = openTransition();
    answerNameDialog(QStringLiteral("Wave"));
    e.ButtonSave->click();
    // The message names the folder and the cause, and the log has them.
    const QString folder =
        QDir::toNativeSeparators(QDir::cleanPath(userTransitions() + QStringLiteral("Wave")));
    const QString cause = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(MSG_ERR_SAVE_TEMPLATE));
    EXPECT_TRUE(asked[0].contains(folder)) << qPrintable(asked[0]);
    EXPECT_TRUE(asked[0].contains(cause)) << qPrintable(asked[0]);
    {
        QFile log(AppLog->LogFileName());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(logged.contains(folder) && logged.contains(cause)) << qPrintable(logged);
    }
    AppLog.reset();
    EXPECT_TRUE(e.isVisible());
    EXPECT_NE(e.result(), erSaved);
    EXPECT_TRUE(e.mRestore);
    EXPECT_EQ(folderBytes(userTransitions()), before);
    EXPECT_EQ(TFormEditor::Tag(e.ButtonSave), 0);
    // Save again: the dialog offers the name typed before; cancelled here.
    QString offered;
    answerNameDialog(QString(),
                     [&offered](TFormSaveTemplateSlide* dialog) { offered = dialog->Edit->text(); });
    e.ButtonSave->click();
    EXPECT_EQ(offered, QStringLiteral("Wave")) << "the name typed for the failed save is offered again";
    e.ButtonCancel->click();
    EXPECT_EQ(e.result(), erCancel);
    EXPECT_EQ(restores(), QStringList{QStringLiteral("StartRenderAfterEditor 1 1 no-frame")})
        << "the slide is put back";
}

TEST_F(EditorSave, ASlideOfTheShowKeepsItsThumbnailAndClosesWithoutATemplate) {
    TSlide* slide = slideWithBackground(2.0);
    host.Frames.assign(1, false);
    TFormEditor& e = open();
    e.ButtonSave->click();
    EXPECT_EQ(openNameDialogs(), 0);
    EXPECT_EQ(e.result(), erSaved);
    EXPECT_TRUE(fitsInto(previewSize(slide), 154, 88));
    EXPECT_EQ(host.calls(QStringLiteral("Invalidate")).size(), 1) << "the timeline shows the new thumbnail";
    EXPECT_EQ(restores(), QStringList{QStringLiteral("StartRenderAfterEditor 1 0")});
    EXPECT_FALSE(QDir(userTransitions()).exists());
    EXPECT_FALSE(QDir(userSlides()).exists());
}

TEST_F(EditorSave, AddToTemplatesWritesAUserSlideTemplateAndShowsThePage) {
    TSlide* slide = slideWithBackground(2.0);
    TFormEditor& e = open();
    QString label;
    answerNameDialog(QStringLiteral("Mine"),
                     [&label](TFormSaveTemplateSlide* dialog) { label = dialog->GroupBox->title(); });
    e.ButtonAddTemplate->click();
    EXPECT_EQ(label, QStringLiteral("Введите имя шаблона:")) << "a slide template keeps its own words";
    EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(QLatin1Char('\n')));
    EXPECT_TRUE(e.isVisible()) << "the editing goes on";
    const QString folder = userSlides() + QStringLiteral("Mine/");
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("Template.tmpfs")).isFile());
    EXPECT_TRUE(fitsInto(QImage(folder + QStringLiteral("Preview.jpg")).size(), 800, 800));
    EXPECT_TRUE(fitsInto(previewSize(slide), 200, 80));
    EXPECT_EQ(host.calls(QStringLiteral("ShowTemplatesPage")),
              QStringList{QStringLiteral("ShowTemplatesPage screens-user")});
    EXPECT_EQ(slide->getSelected(), -1);

    // A name the dialog's check refuses keeps it open; cancelling then writes nothing.
    host.Calls.clear();
    answerNameDialog(QString(), [](TFormSaveTemplateSlide* dialog) {
        dialog->Edit->clear();
        QTest::keyClicks(dialog->Edit, QStringLiteral("Mine"));
        dialog->ButtonOk->click();
    });
    e.ButtonAddTemplate->click();
    EXPECT_EQ(asked, QStringList{MSG_ERR_FOUND_TEMPLATE});
    EXPECT_TRUE(host.calls(QStringLiteral("ShowTemplatesPage")).isEmpty());
}

} // namespace
