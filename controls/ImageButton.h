#pragma once
// The picture button: state pictures (normal, hover, pressed, disabled) and a
// second set used while Down is on, a background, an icon at the right and two
// texts with their own fonts, places and per-state colours. Clicking never
// changes Down; the owner does. Setters repaint only on a change; pictures are
// copied and owned.

#include "ImageUtils.h"

#include <QFont>
#include <QImage>
#include <QMargins>
#include <QWidget>

#include <functional>

class TImageButton : public QWidget, public IImageButtonPictures {
    Q_OBJECT
public:
    enum TAlign { alLeft, alRight, alCenter };

    explicit TImageButton(QWidget* parent = nullptr);

    // State pictures; index 0..3 = normal, move, down, disabled; the *2 set
    // while Down is on.
    const QImage& NormalImage() const { return FImages[0]; }
    void SetNormalImage(const QImage& v) { SetPicture(FImages[0], v); }
    void SetMoveImage(const QImage& v) { SetPicture(FImages[1], v); }
    void SetDownImage(const QImage& v) { SetPicture(FImages[2], v); }
    void SetDisabledImage(const QImage& v) { SetPicture(FImages[3], v); }
    void SetNormalImage2(const QImage& v) { SetPicture(FImages[4], v); }
    void SetMoveImage2(const QImage& v) { SetPicture(FImages[5], v); }
    void SetDownImage2(const QImage& v) { SetPicture(FImages[6], v); }
    void SetDisabledImage2(const QImage& v) { SetPicture(FImages[7], v); }
    void SetBackgroundImage(const QImage& v) { SetPicture(FBackgroundImage, v); }
    void SetIconRigth(const QImage& v) { FIconRigth = v.copy(); }

    TAlign AlignImages = alCenter;
    TAlign AlignIcon = alRight;
    TAlign AlignText = alCenter;
    TAlign AlignTextHint = alCenter;
    void SetOffsetImageX(int v) { SetInt(FOffsetImageX, v); }
    void SetOffsetImageY(int v) { SetInt(FOffsetImageY, v); }
    int OffsetIconRigthX = 0, OffsetIconRigthY = 0;
    int OffsetTextY = 0;
    int OffsetTextHintX = 0, OffsetTextHintY = 0;
    QMargins TextMargins{3, 3, 3, 3};
    QMargins TextHintMargins{3, 3, 3, 3};
    QFont FontHint;
    // The second text's colour (the main text uses the palette's text colour).
    QColor FontHintColor = Qt::black;
    bool OffsetTextWithDown = false;

    const QString& Text() const { return FText; }
    void SetText(const QString& v) { SetTexts(FText, v); }
    const QString& TextHint() const { return FTextHint; }
    void SetTextHint(const QString& v) { SetTexts(FTextHint, v); }
    bool IsMultiTextMode() const { return FIsMultiTextMode; }

    // Colours: writing one from code switches its default flag off (not while
    // Loading); a flag that is on makes the reader give the font colour.
    QColor TextColorMove() const;
    QColor TextColorDown() const;
    QColor TextHintColorMove() const;
    QColor TextHintColorDown() const;
    void SetTextColorMove(const QColor& c) { SetColor(0, c); }
    void SetTextColorDown(const QColor& c) { SetColor(1, c); }
    void SetTextHintColorMove(const QColor& c) { SetColor(2, c); }
    void SetTextHintColorDown(const QColor& c) { SetColor(3, c); }
    bool DefaultColor(int which) const { return FDefault[which]; }
    void SetDefaultColor(int which, bool on);
    // Set while a form loads its stored values.
    bool Loading = false;

    bool Down() const { return FDown; }
    void SetDown(bool v);
    bool Moving() const { return FMoving; }
    bool Downing() const { return FDowning; }

    std::function<void()> OnClick;

    int OffsetTextX() const { return FOffsetTextX; }
    void SetOffsetTextX(int v) { SetInt(FOffsetTextX, v); }
    // For ResizeImageButtonImages and FitImageButtonToText: normal, move,
    // down, disabled, then the same four of the Down set.
    QImage* StatePicture(int index) override { return &FImages[index]; }
    QString ButtonCaption() const override { return FText; }
    QFont ButtonFont() const override { return font(); }
    int ButtonOffsetTextX() const override { return FOffsetTextX; }
    void StatePicturesChanged() override { update(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void SetPicture(QImage& slot, const QImage& v);
    void SetInt(int& slot, int v);
    void SetTexts(QString& slot, const QString& v);
    void SetColor(int which, const QColor& c);
    QColor FontColor(int which) const;
    bool Inside(const QPoint& p) const;

    QImage FImages[8];
    QImage FBackgroundImage, FIconRigth;
    int FOffsetImageX = 0, FOffsetImageY = 0, FOffsetTextX = 0;
    QString FText, FTextHint;
    bool FIsMultiTextMode = false;
    QColor FColors[4]{Qt::black, Qt::black, Qt::black, Qt::black};
    bool FDefault[4]{true, true, true, true};
    bool FDown = false, FMoving = false, FDowning = false;
};
