#pragma once
// The offers the main window makes once per run after its first activation:
// the video course (inactive), the guide book, the daily template poll with
// its third-day dialog, the news check and the invitation to the social
// groups. Each decides from values in the shared settings key whether it is
// due, shows at most one window and says whether it showed or started
// something; the chain stops at the first that did. Without a site address
// no offer does anything: each returns false and writes nothing.

#include <QByteArray>
#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QString>

#include "Threads.h"
#include "VeyEventsButton.h"

class QLabel;
class QPushButton;

// ---- the chain ----------------------------------------------------------

bool ShowVideoCourseOnce(TVeyEventsButton* Button);
bool ShowBookSecretsOnce();
bool StartCheckNewTemplates(TVeyEventsButton* Button);
bool CheckNewsOnStart();
bool ShowSocialOnce(TVeyEventsButton* Button);
// The five offers in order while none returned true; on the first run of the
// program only the news check. The name of the offer that ended the chain,
// empty when none did.
QString RunStartupOffers(bool IsFirstRun, TVeyEventsButton* Button);

// ---- the guide book -----------------------------------------------------

class TFormBookSecrets : public QDialog {
    Q_OBJECT
public:
    explicit TFormBookSecrets(QWidget* Owner = nullptr);
    QLabel* ImageLang = nullptr;
    QLabel* LabelTitle = nullptr;
    QLabel* LabelChapters = nullptr;
    QPushButton* ButtonURL = nullptr;

protected:
    // Only the border's close button closes it.
    void keyPressEvent(QKeyEvent* Event) override;
};

// ---- the template poll --------------------------------------------------

class TFormBuyTemplates : public QDialog {
    Q_OBJECT
public:
    explicit TFormBuyTemplates(QWidget* Owner = nullptr);
    QLabel* ImageEnglish = nullptr;
    QLabel* LabelTitle = nullptr;
    QLabel* LabelText = nullptr;
    QPushButton* ButtonURL = nullptr;
};

class TThreadCheckNewTemplates : public TThread {
public:
    // Reads (and, when missing, writes) the poll's values.
    explicit TThreadCheckNewTemplates(bool CreateSuspended);
    ~TThreadCheckNewTemplates() override;

    int LastCountTemplates = 0;
    QDateTime LastCheckDate;
    QDateTime FirstCheckDate;
    bool Showing3DaysDialog = false;
    // Read only on the user-interface thread; null once the button is gone.
    QPointer<TVeyEventsButton> EventsButton;

protected:
    void Execute() override;

private:
    void newTemplatesOffer(int Count);
    QString FCounterLink;
};

// Polls still running (tests wait for them).
int RunningTemplatePolls();

// ---- the social groups --------------------------------------------------

class TFormSocial : public QDialog {
    Q_OBJECT
public:
    explicit TFormSocial(QWidget* Owner = nullptr);
    QLabel* Image32 = nullptr;
    QLabel* ImageEnglish = nullptr;
    QWidget* PanelTitle1 = nullptr;
    QLabel* LabelTitle1 = nullptr;
    QLabel* LabelText = nullptr;
    QPushButton* ButtonVkontakte = nullptr;
    QPushButton* ButtonYoutube = nullptr;
    QLabel* LabelClose = nullptr;
    QPushButton* ButtonClose = nullptr;
    bool VkontakteUsed = false;
    bool YoutubeUsed = false;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void layoutTitle();
    void linkUsed(bool& Used, const QString& Link);
    QPoint FDragOffset;
    bool FDragging = false;
};
