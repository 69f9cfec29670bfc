// The template wizard on the wired host window: its finish buttons (going
// on editing (1) brings the storyboard's frames in line with the slide
// lengths the wizard gave the show; saving as a video (10) leaves the
// storyboard to the save) and "Добавить фото", which opens the host's
// picture dialog.
#include "ProjectTestSupport.h"

#include "FormWizard.h"
#include "ScreenGrab.h"
#include "SlidesImageModel.h"
#include "VeySlidesImageViewer.h"
#include "Waiting.h"
#include "WizardFrame.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

using projecttest::ProjectFixture;

namespace {

using WizardFinishHost = ProjectFixture;

TEST_F(WizardFinishHost, GoingOnEditingRetimesTheStoryboardSavingAsVideoDoesNot) {
    addPictures(3);
    ASSERT_EQ(frames().Count(), 3);
    // The wizard's pace changes the show's slides, not the storyboard's frames.
    TSlide* slide = SlideContainer->GetItems(1);
    const int before = frames().GetFrame(1)->Duration;
    slide->mTimeLength += 2.5;
    const int after = qRound(slide->mTimeLength * 1000);
    ASSERT_NE(before, after);
    RefreshHostBeforeWizardFinish(10);
    EXPECT_EQ(frames().GetFrame(1)->Duration, before);
    RefreshHostBeforeWizardFinish(1);
    EXPECT_EQ(frames().GetFrame(1)->Duration, after);
    expectFramesInStep();
}

// The photos page's "Добавить фото" opens the host window's picture dialog
// with several files allowed (and gives the dialog back as it was); the
// chosen picture fills the first place.
TEST_F(WizardFinishHost, AddPhotosOpensTheHostsPictureDialog) {
    const QString photo = picture(QStringLiteral("chosen.png"));
    TFormWizard wizard(form.get());
    TSlidesImageViewer& strip = *wizard.BrowserPhotos2;
    TSlideImagesInfo twoPlaces;
    twoPlaces.SlideType = 0;
    twoPlaces.CountPhotos = 2;
    twoPlaces.Proportions = {0.0, 0.0};
    strip.SetSlideShowImagesInfo({twoPlaces});
    wizard.SetActivePage(TFormWizard::PageImagesIndex);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard, wctest::waitBoundMs()));
    QString dialogName;
    QFileDialog::FileMode modeWhileOpen = QFileDialog::AnyFile;
    wctest::whenModalShown([&](QWidget* W) {
        auto* dialog = qobject_cast<QFileDialog*>(W);
        if (!dialog) return false;
        dialogName = dialog->objectName();
        modeWhileOpen = dialog->fileMode();
        dialog->setDirectory(QFileInfo(photo).absolutePath());
        dialog->selectFile(QFileInfo(photo).fileName());
        // The dialog's own Open button.
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!open) return false;
        open->click();
        return true;
    });
    QTest::mouseClick(wizard.ButtonAddPhotos1, Qt::LeftButton);
    ASSERT_TRUE(wctest::waitFor([&] { return strip.GetImages(0) != nullptr; }));
    EXPECT_EQ(QFileInfo(strip.GetImages(0)->FileName).canonicalFilePath(),
              QFileInfo(photo).canonicalFilePath());
    EXPECT_EQ(dialogName, QStringLiteral("OpenDialogImages"));
    EXPECT_EQ(modeWhileOpen, QFileDialog::ExistingFiles);
    EXPECT_TRUE(wizard.ModifiedWizard);
    wizard.hide();
}

} // namespace
