/*
 * Lists the mp3 files of one program folder, plays a row on request and hands back the full path
 * of the chosen sound. SetAudioPath fills AudioFiles and the list with the same names in the same
 * order, so one row number serves both, and painting, playing and choosing rely on that. The
 * player is borrowed: SetBassPlayer closes it and puts in an end handler that repaints the list,
 * and the destructor gives the old handler back. The dialog ends with 1 for a chosen sound and 2
 * otherwise.
 */
#include "DlgMusicCollection.h"

#include "ActionsSkins.h"
#include "AudioWindowParts.h"
#include "BassPlayer.h"
#include "ButtonKeys.h"
#include "ControlArt.h"
#include "Localization.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <exception>

namespace {

// Compared with case, so a file spelled in other letters keeps its place in the name order.
const QString kMagicMirror = QStringLiteral("Magic Mirror.mp3");

// Rows: a gradient under the selected one, the play or stop picture, the
// sound's name without its extension.
class TAudioRowDelegate : public QStyledItemDelegate {
public:
    // The form is also the Qt parent and deletes the delegate; setItemDelegate takes no ownership.
    explicit TAudioRowDelegate(TFormAudioCollection* form) : QStyledItemDelegate(form), F(form) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QColor listColour = F->ListBoxAudio->palette().color(QPalette::Base);
        if (selected) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            // A white list gets the blue gradient, a list of another colour the yellow to orange
            // one.
            const bool white = listColour == QColor(Qt::white);
            g.setColorAt(0, white ? QColor(0x9A, 0xEA, 0xFD) : QColor(0xFF, 0xE8, 0x90));
            g.setColorAt(1, white ? QColor(0x48, 0x9D, 0xF2) : QColor(0xF5, 0xA0, 0x50));
            p->fillRect(r, g);
        } else {
            p->fillRect(r, listColour);
        }
        // Asked again at each paint, so repainting the viewport is enough to swap the picture when
        // a sound starts or ends.
        const QImage& picture = F->RowPlaying(index.row()) ? F->ImgStop : F->ImgPlay;
        p->drawImage(QPoint(r.left() + 6, r.top() + 3), picture);
        QFont font = F->ListBoxAudio->font();
        font.setPointSize(10);
        p->setFont(font);
        p->setPen(selected ? QColor(Qt::black) : F->ListBoxAudio->palette().color(QPalette::Text));
        // Leaves 35 px for the picture and 82 px free on the right: a row 440 px wide gives the
        // name 323 px.
        const QRect text(r.left() + 35, r.top(), r.width() - 35 - 82, r.height());
        const QString name = QFileInfo(index.data().toString()).completeBaseName();
        p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                    p->fontMetrics().elidedText(name, Qt::ElideRight, text.width()));
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(100, 28); }

private:
    TFormAudioCollection* F;
};

} // namespace

TFormAudioCollection::TFormAudioCollection(QWidget* owner) : QDialog(owner) {
    KeepButtonKeys(this);
    DressAudioDialog(this, "FormAudioCollection", 470, 360);
    setWindowTitle(QStringLiteral("Звуки"));
    LabelTitle = new QLabel(QStringLiteral("Коллекция звуков:"), this);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(12, 10, 446, 20);
    ListBoxAudio = new QListWidget(this);
    ListBoxAudio->setObjectName(QStringLiteral("ListBoxAudio"));
    ListBoxAudio->setGeometry(12, 34, 446, 270);
    ListBoxAudio->setUniformItemSizes(true);
    ListBoxAudio->setItemDelegate(new TAudioRowDelegate(this));
    QPalette pal = ListBoxAudio->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    ListBoxAudio->setPalette(pal);
    // Mouse events of an item view arrive at its viewport, so the filter sits there; tracking is
    // needed for the cursor to change while no button is down.
    ListBoxAudio->viewport()->installEventFilter(this);
    ListBoxAudio->viewport()->setMouseTracking(true);
    ButtonAdd = new QPushButton(QStringLiteral("Добавить звук"), this);
    ButtonAdd->setObjectName(QStringLiteral("ButtonAdd"));
    ButtonAdd->setGeometry(206, 316, 140, 32);
    ButtonAdd->setDefault(true);
    ButtonAdd->setProperty("SkinSection", QStringLiteral("BUTTON_BLUE"));
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(352, 316, 106, 32);
    ButtonCancel->setProperty("SkinSection", QStringLiteral("BUTTON"));
    ImgPlay = ControlArt(QStringLiteral("Audio.Play"));
    ImgStop = ControlArt(QStringLiteral("Audio.Stop"));
    connect(ButtonAdd, &QPushButton::clicked, this, &TFormAudioCollection::ButtonAddClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormAudioCollection::reject);
    connect(ListBoxAudio, &QListWidget::itemDoubleClicked, this, [this] { ButtonAddClick(); });
    TranslateForm(this);
    ApplySkinIfAny(this);
}

// Closes the sound before handing the handler back. The child widgets still exist here, as the
// base class deletes them later, so the window's own handler can still run. A failed Close is
// dropped because an exception must not leave a destructor.
TFormAudioCollection::~TFormAudioCollection() {
    if (FBassPlayer) {
        try {
            FBassPlayer->Close();
        } catch (const std::exception&) {
        }
        FBassPlayer->OnEndPlaying = FBassOldEndPlaying;
    }
}

void TFormAudioCollection::reject() {
    done(2);
}

// Also empties SelectFileName, so a sound to pre-select has to be set after this call.
void TFormAudioCollection::SetAudioPath(int PathId) {
    SelectFileName.clear();
    AudioPathId = PathId;
    AudioPath = PathId == 1 ? ProgramFolder() + QStringLiteral("Audio/Transitions/") : QString();
    AudioFiles.clear();
    ListBoxAudio->clear();
    if (AudioPath.isEmpty()) return;
    AudioFiles = QDir(AudioPath).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    // removeOne is true just when the name was found, so the file moves to the end and is not
    // added to a folder that lacks it.
    if (AudioFiles.removeOne(kMagicMirror)) AudioFiles.push_back(kMagicMirror);
    QStringList kept;
    for (const QString& file : AudioFiles)
        if (QFileInfo(file).suffix().toLower() == QLatin1String("mp3")) kept.push_back(file);
    AudioFiles = kept;
    ListBoxAudio->addItems(AudioFiles);
}

void TFormAudioCollection::SetBassPlayer(TBassPlayer* Player) {
    // Taking the same player twice would store the window's own handler as the old one, and the
    // destructor would then leave the player calling a deleted window.
    if (!Player || Player == FBassPlayer) return;
    FBassPlayer = Player;
    try {
        Player->Close();
    } catch (const std::exception&) {
    }
    Player->SetMinPosition(0);
    Player->SetMaxPosition(0);
    Player->SetMaxVolume(100);
    FBassOldEndPlaying = Player->OnEndPlaying;
    Player->OnEndPlaying = [this](TBassPlayer*) { ListBoxAudio->viewport()->update(); };
}

// Needs the exact path that ListBoxAudioClick gave the player. A paused sound does not count as
// playing.
bool TFormAudioCollection::RowPlaying(int Row) const {
    if (!FBassPlayer || Row < 0 || Row >= AudioFiles.size()) return false;
    return FBassPlayer->Mode() == bsmPlay && FBassPlayer->FileName() == AudioPath + AudioFiles[Row];
}

void TFormAudioCollection::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!SelectFileName.isEmpty()) {
        const QFileInfo info(SelectFileName);
        // absolutePath has no final slash, so one is added to match AudioPath. The folder is
        // compared without case, the file name below with it; if nothing matches, the first row is
        // chosen.
        if (QDir::cleanPath(info.absolutePath()).toLower() + QLatin1Char('/') == AudioPath.toLower()) {
            const int row = AudioFiles.indexOf(info.fileName());
            if (row >= 0) ListBoxAudio->setCurrentRow(row);
        }
    }
    if (ListBoxAudio->currentRow() < 0 && ListBoxAudio->count() > 0) ListBoxAudio->setCurrentRow(0);
}

// Works on the current row, which the mouse press has already set when the release arrives here.
// With the column 34 px wide, X = 34 starts the row or stops it if it plays, while X = 35 only
// stops.
void TFormAudioCollection::ListBoxAudioClick(int X) {
    const int row = ListBoxAudio->currentRow();
    if (row >= 0 && row < AudioFiles.size() && FBassPlayer) {
        const bool playClick = X <= kPlayColumn;
        try {
            if (RowPlaying(row) || !playClick) {
                FBassPlayer->ClearParams();
            } else {
                FBassPlayer->ClearParams();
                FBassPlayer->SetFileName(AudioPath + AudioFiles[row]);
                if (FBassPlayer->Open()) FBassPlayer->Play();
            }
        } catch (const std::exception&) {
        }
    }
    ListBoxAudio->viewport()->update();
}

// A file that has gone since the list was filled closes the window with 2 and an empty name, like
// a cancel.
void TFormAudioCollection::ButtonAddClick() {
    const int row = ListBoxAudio->currentRow();
    if (row >= 0 && row < AudioFiles.size() && QFileInfo(AudioPath + AudioFiles[row]).isFile()) {
        SelectFileName = AudioPath + AudioFiles[row];
        done(1);
        return;
    }
    SelectFileName.clear();
    done(2);
}

bool TFormAudioCollection::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBoxAudio->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            const bool onPlay = at.x() <= kPlayColumn && ListBoxAudio->itemAt(at);
            ListBoxAudio->viewport()->setCursor(onPlay ? Qt::PointingHandCursor : Qt::ArrowCursor);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // A release on the empty area below the last row is ignored, or it would act on the
            // row selected before.
            if (ListBoxAudio->itemAt(at)) ListBoxAudioClick(at.x());
        }
    }
    return QDialog::eventFilter(watched, event);
}
