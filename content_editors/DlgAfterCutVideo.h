#pragma once
// Two small notes of the video and text layers: after a trim, the offer to
// set the slide's duration to the video's length; before a second 3D text
// layer, the advice not to overlap them. Each has a "do not show again" box
// kept in the shared settings key. User-interface thread only.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class TFormAfterCutVideo : public QDialog {
    Q_OBJECT
public:
    explicit TFormAfterCutVideo(QWidget* Owner = nullptr);
    // Writes the box's state ("NoShowCutVideo"), shown or not.
    ~TFormAfterCutVideo() override;
    void reject() override;

    QLabel* LabelTitle = nullptr;
    QLabel* LabelSubTitle1 = nullptr;
    QLabel* LabelSubTitle2 = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QCheckBox* CheckBoxNoShow = nullptr;
};

// The after-trim note: OK (1) = set the slide's duration to the video's.
// Flag: the video is longer than the slide (the other texts). Cancel (2)
// without showing anything once the user turned the note off.
int ShowAfterCutVideoNote(bool Flag);

class TFormAfter3dText : public QDialog {
    Q_OBJECT
public:
    explicit TFormAfter3dText(QWidget* Owner = nullptr);
    // Writes the box's state ("NoShow3DTextWarning").
    ~TFormAfter3dText() override;

    QLabel* LabelTitle = nullptr;
    QLabel* LabelSubTitle = nullptr;
    QPushButton* ButtonEdit = nullptr;
    QCheckBox* CheckBoxNoShow = nullptr;
};
