#pragma once
// The news pop-up: a thread fetches the site's news descriptor, the picture
// and the animation of the chosen variant; once the main window is active it
// shows TFormNews2 modally, unless the news is off, old, inactive, without
// buttons or excluded for this program.

#include "OnlineDescriptors.h"
#include "Threads.h"

#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QPointer>

#include <memory>

class QCheckBox;
class QLabel;
class QMovie;
class TImage32;
class TImageButton;
class TBitmap32;

class TFormNews2 : public QDialog {
    Q_OBJECT
public:
    explicit TFormNews2(QWidget* Owner = nullptr);
    ~TFormNews2() override;

    // Fills the window from the descriptor, the picture and the animation
    // (may be empty); true when it is to be shown.
    bool FillNews(const QStringList& Params, const QImage& Picture, bool IsBTest, const QByteArray& Gif);

    int FLastShowNewsId = -1;
    std::vector<TArea> ButtonRects;
    QStringList ButtonURLs;
    QString ActiveABTest;

    QWidget* PanelBg = nullptr;
    QWidget* PanelTitle = nullptr;
    QLabel* LabelTitle = nullptr;
    TImageButton* ButtonCloseSmall = nullptr;
    TImage32* Image32 = nullptr;
    QLabel* ImageGIFLayer = nullptr;
    QWidget* PanelBottom = nullptr;
    QCheckBox* CheckBoxShowNews = nullptr;
    QLabel* LabelShowNews = nullptr;
    TImageButton* ButtonClose = nullptr;

    // The link a click on a button opens (tags added).
    QString DecoratedLink(const QString& Link) const;
    // A click at a picture point (the view's own mouse handler calls it).
    void Image32MouseDown(const QPoint& PicturePoint);
    void Image32MouseMove(const QPoint& PicturePoint);
    bool GifShown() const;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void layoutForPicture(int Width, int Height);

    bool IsTitleMoving = false;
    QPoint TitleDxDyPoint;
    QByteArray GifBytes;
    std::unique_ptr<QBuffer> GifBuffer;
    std::unique_ptr<QMovie> GifMovie;
};

class TThreadCheckNews : public TThread {
public:
    explicit TThreadCheckNews(bool CreateSuspended);
    ~TThreadCheckNews() override;

    bool IsBTest = false;
    QByteArray TextStream, ImageStream, GIFStream;
    QImage Picture; // the banner, decoded by the thread

    bool HasText = false;
    std::atomic<bool> IsNewsReady{false};

protected:
    void Execute() override;

private:
    void showNews();
};

// Starts a news check (the start-up offers call it).
void StartCheckNews();
// News checks still running (tests wait for them).
int RunningNewsChecks();
// The news window being shown, if any.
TFormNews2* CurrentNewsForm();
