#pragma once
// The questions asked before the project is saved as a show template: a
// first page telling what a template needs, then the cover picture (one of
// the slides' previews, browsed with the arrows), the template's name and
// whether the first and last slides are reserved title and closing slides.
// Save closes it only for a project with a slide whose photos can be
// replaced, a name free of path characters and not yet taken by a template
// of the user's.

#include <QDialog>
#include <QImage>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;
class TSlideContainer;
struct TSaveShowTemplateAnswer;

class TFormSaveShowTemplate : public QDialog {
    Q_OBJECT
public:
    // Scene: the show to save (may be null: no slides); PreviewSlide renders
    // a slide's large preview (null: none drawn); MessageBox shows the
    // refusals (the program's message box when empty).
    explicit TFormSaveShowTemplate(QWidget* Owner = nullptr, TSlideContainer* Scene = nullptr,
                                   std::function<QImage(int Index)> PreviewSlide = {},
                                   std::function<int(const QString& Text, int Flags)> MessageBox = {});

    // Takes the preset boxes of Answer, and after Save gives back the name,
    // the boxes and the cover picture.
    void LoadAnswer(const TSaveShowTemplateAnswer& Answer);
    void StoreAnswer(TSaveShowTemplateAnswer& Answer) const;

    // The finish check: true when the dialog may close with OK; otherwise
    // the refusal was shown.
    bool CheckCanSave();
    // The slide buttons, Back and Next as the page and the slide ask.
    void UpdateButtons();
    void ShowPreviewSlide(int Index);
    // The help page on saving slideshow templates; empty without a site address.
    static QString HelpPageUrl();
    // The folder of the user's show templates (with a trailing slash).
    static QString UserTemplatesFolder();

    int IndexPreviewSlide = 0;
    QImage PreviewImage;

    QStackedWidget* Pages = nullptr;
    QWidget* PageFirst = nullptr;
    QWidget* PageLast = nullptr;
    QLabel* LabelTitle = nullptr;
    QPushButton* ButtonOpenURL = nullptr;
    QLabel* LabelInfo = nullptr;
    QLabel* LabelSelectPreview = nullptr;
    QLabel* LabelName = nullptr;
    QLabel* Image32 = nullptr;
    QLineEdit* EditName = nullptr;
    QCheckBox* CheckBoxLast = nullptr;
    QCheckBox* CheckBoxFirst = nullptr;
    QWidget* PanelParamsEx = nullptr;
    QCheckBox* CheckBoxAutoCrop = nullptr;
    QCheckBox* CheckBoxUserMode = nullptr;
    QPushButton* ButtonPrevSlide1 = nullptr;
    QPushButton* ButtonNextSlide1 = nullptr;
    QPushButton* ButtonPrevSlide2 = nullptr;
    QPushButton* ButtonNextSlide2 = nullptr;
    QPushButton* ButtonBack = nullptr;
    QPushButton* ButtonNext = nullptr;
    QPushButton* ButtonCancel = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TSlideContainer* FScene = nullptr;
    std::function<QImage(int)> FPreviewSlide;
    std::function<int(const QString&, int)> FMessageBox;
    QWidget* FPreviewPanel1 = nullptr;
    QWidget* FPreviewPanel2 = nullptr;
    int slideCount() const;
    void browse(int Step);
    void next();
    void back();
    void showMessage(const QString& Text);
    void fitPreview();
};

// Runs the dialog over Scene for the controller: false when cancelled.
bool RunSaveShowTemplateDialog(QWidget* Owner, TSlideContainer* Scene,
                               const std::function<QImage(int Index)>& PreviewSlide,
                               const std::function<int(const QString& Text, int Flags)>& MessageBox,
                               TSaveShowTemplateAnswer& Answer);
