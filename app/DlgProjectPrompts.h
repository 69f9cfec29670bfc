#pragma once
// The three small modal windows of the project commands: the first-save
// choice (save the project or make a video), the aspect chooser and the
// placement of newly added pictures. Each is made when needed, run modally,
// read by its caller and freed.

#include "FitPhotosMode.h"

#include <QDialog>
#include <QPoint>

class QCheckBox;
class QCommandLinkButton;
class QLabel;
class QPushButton;
class QRadioButton;
class TImageButton;

// Results of the first-save choice.
enum TFirstSaveResult { fsrSaveProject = 1, fsrClosed = 2, fsrMakeVideo = 4 };

class TFormFirstSaveNew : public QDialog {
public:
    explicit TFormFirstSaveNew(QWidget* Owner = nullptr);

    // 1 when Global lies in the project picture shrunk by 16 px on every
    // side, 2 in the video picture's, else 0.
    int GetActiveButtonFromMousePos(const QPoint& Global) const;
    // A click at Global: 1 closes with fsrSaveProject, 2 with fsrMakeVideo,
    // 0 does nothing.
    void ButtonSaveProjectClick(const QPoint& Global);
    // The picture under Global is shown down, the other up; any drag ends.
    void ButtonSaveProjectMouseMove(const QPoint& Global);

    QLabel* ImageBg = nullptr;
    QLabel* LabelTopTitle = nullptr;
    TImageButton* ButtonClose = nullptr;
    TImageButton* ButtonSaveProject = nullptr;
    TImageButton* ButtonSaveVideo = nullptr;
    QLabel* LabelSaveProject1 = nullptr;
    QLabel* LabelSaveProject2 = nullptr;
    QLabel* LabelSaveVideo1 = nullptr;
    QLabel* LabelSaveVideo2 = nullptr;
    QLabel* LabelSaveProject3 = nullptr;
    QLabel* LabelSaveVideo3 = nullptr;

    bool IsTitleMoving = false;
    QPoint TitleStartFormPoint, TitleStartMovingPoint;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void centreTitles();
};

// The first-save choice once: without the shared key, or once it was
// answered (ShowFormFirstSaveNew), fsrSaveProject without a window; else the
// window's result, and any answer but closing is remembered.
int ShowFirstSave(QWidget* Owner);

class TFormRatio : public QDialog {
public:
    explicit TFormRatio(QWidget* Owner = nullptr);
    // The pressed button's aspect type (2 16:9, 0 4:3, 6 1:1, 7 9:16); -1
    // when none is down.
    int PressedAspectType() const;
    void ButtonRatio16_9Click(QCommandLinkButton* Button);

    QCommandLinkButton* ButtonRatio16_9 = nullptr;
    QCommandLinkButton* ButtonRatio4_3 = nullptr;
    QCommandLinkButton* ButtonRatio1_1 = nullptr;
    QCommandLinkButton* ButtonRatio9_16 = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonCancel = nullptr;
};

class TFormFitSettings : public QDialog {
public:
    // Mode is the current placement; OK writes the chosen one into it.
    TFormFitSettings(QWidget* Owner, TFitPhotosMode& Mode);
    void ImageModeClick(int Tag);
    void ButtonOKClick();

    QLabel* ImageMode[3] = {};
    QRadioButton* RadioButtonMode[3] = {};
    QCheckBox* CheckBoxAllSlides = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TFitPhotosMode& FMode;
};
