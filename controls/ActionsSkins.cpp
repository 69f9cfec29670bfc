/*
 * Gives a window the light style. ApplySkin loads the button pictures into a TFormSkinData, puts
 * the style sheet on the form and then runs the adjustment that skinTable holds for the form's
 * class. The adjustments find their widgets by objectName and skip those that are absent, so a
 * renamed child quietly loses its look. The free functions at the end work through the global
 * ActionsSkins pointer and cope with it being null.
 */
#include "ActionsSkins.h"

#include "ControlArt.h"
#include "FontsBox.h"
#include "ImageButton.h"
#include "ImageUtils.h"
#include "InterfaceTextsList.h"
#include "Localization.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "VeyLog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

#include <exception>
#include <functional>
#include <vector>

TActionsSkins* ActionsSkins = nullptr;

namespace {

QString rgb(const QColor& c) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Searches the whole tree below the form, not just direct children, and gives null when no widget
// has both the name and the type. Callers test for null before use.
template <typename T = QWidget> T* child(QWidget* form, const char* name) {
    return form->findChild<T*>(QLatin1String(name));
}

// The section titles are set here along with the colours, so they hold the caption texts as they
// were when the window was skinned. The closing update() repaints the box, because these are plain
// field assignments.
void adjustFontsBox(QWidget* form, const char* name) {
    auto* box = child<TFontsBox>(form, name);
    if (!box) return;
    box->TitleCategoryLastFonts = CAPTION_LAST_FONTS;
    box->TitleCategoryAllFonts = CAPTION_ALL_FONTS;
    box->SelectedColor = kSkinFontSelectedColor;
    box->SelectedFontColor = Qt::black;
    box->TitleCategoryColor = kSkinFontTitleColor;
    box->TitleCategoryFontColor = kSkinFontTitleTextColor;
    box->update();
}

// A plain button drawn as the skin's whole-button picture (normal, under
// the mouse, pressed) with its caption in white over it; faded while
// disabled. The picture holds its own symbol, so the button's icon is not drawn.
class TPictureButtonPainter : public QObject {
public:
    // The button is also the QObject parent, so the painter is deleted together with it and
    // FButton cannot outlive its target. WA_Hover makes the button repaint when the pointer enters
    // or leaves, which the picture under the mouse depends on.
    explicit TPictureButtonPainter(QAbstractButton* Button) : QObject(Button), FButton(Button) {
        Button->installEventFilter(this);
        Button->setAttribute(Qt::WA_Hover);
    }
    // Captioned means that the picture already contains its text, so eventFilter then draws none.
    // The images are implicitly shared, so copying them is cheap.
    void SetPictures(const QImage (&Pictures)[3], bool Captioned) {
        for (int i = 0; i < 3; ++i)
            FPictures[i] = Pictures[i];
        FCaptioned = Captioned;
        FButton->update();
    }
    // Takes over the button's paint event completely: returning true keeps the button's own
    // painting from running. Other events, and painting while there is no normal picture, return
    // false and go the usual way.
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() != QEvent::Paint || FPictures[0].isNull()) return false;
        QPainter p(FButton);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Pressed wins over hover, since a pressed button is normally under the mouse too. A
        // missing hover or pressed picture falls back to the normal one, which the test above has
        // shown to exist.
        const int state = FButton->isDown() ? 2 : FButton->underMouse() ? 1 : 0;
        const QImage& picture = FPictures[state].isNull() ? FPictures[0] : FPictures[state];
        if (!FButton->isEnabled()) p.setOpacity(0.5);
        p.drawImage(FButton->rect(), picture);
        if (FCaptioned) return true;
        // The caption right of the symbol, which stands in the picture's left part.
        const int symbol = FButton->height();
        p.setPen(Qt::white);
        p.setFont(FButton->font());
        // The symbol is taken to be a square as high as the button. A 160 by 40 button leaves the
        // caption 112 pixels, from x = 40 up to 8 pixels before the right edge, and a longer text
        // is cut with an ellipsis.
        const QRect text = FButton->rect().adjusted(symbol, 0, -8, 0);
        p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(FButton->text(), Qt::ElideRight, text.width()));
        return true;
    }

private:
    QAbstractButton* FButton;
    QImage FPictures[3];
    bool FCaptioned = false;
};

// The three pictures into an image button, or drawn as a plain button.
void setButtonPictures(QWidget* form, const char* name, const QImage (&pictures)[3], bool captioned) {
    QWidget* w = child(form, name);
    if (auto* b = dynamic_cast<TImageButton*>(w)) {
        b->SetNormalImage(pictures[0]);
        b->SetMoveImage(pictures[1]);
        b->SetDownImage(pictures[2]);
    } else if (auto* pb = qobject_cast<QAbstractButton*>(w)) {
        TPictureButtonPainter* painter = nullptr;
        // A window can be skinned more than once, so a painter from an earlier call is reused
        // instead of stacking a second event filter on the button. The class has no Q_OBJECT
        // macro, hence dynamic_cast over the children and not findChild by type.
        for (QObject* c : pb->children())
            if (auto* own = dynamic_cast<TPictureButtonPainter*>(c)) painter = own;
        if (!painter) painter = new TPictureButtonPainter(pb);
        painter->SetPictures(pictures, captioned);
    }
}

void adjustMusicButtons(QWidget* form, const TFormSkinData& store) {
    setButtonPictures(form, "ButtonMusicLibrary", store.MusicLibrary, store.MusicLibraryCaptioned);
    setButtonPictures(form, "ButtonAddMusicFromFile", store.AddMusicFromFile,
                      store.AddMusicFromFileCaptioned);
}

// Base and Window are both set to white because a scrolling view may fill from either role. The
// repaint goes to the viewport, as that is where the view draws its items.
void adjustThumbnailGrid(QWidget* form, const char* name) {
    auto* grid = dynamic_cast<TThumbnailGrid*>(child(form, name));
    if (!grid) return;
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::black);
    grid->setPalette(pal);
    grid->InnerBorderColor = Qt::black;
    grid->viewport()->update();
}

// Marks the widget for the rules in LightStyleSheet that select on this property; the section text
// must match one of them exactly, or the mark has no effect.
void setSkinSection(QWidget* form, const char* name, const char* section) {
    if (QWidget* w = child(form, name)) {
        w->setProperty(kSkinSectionProperty, QString::fromLatin1(section));
        // A changed property reaches the style sheet only through a re-polish.
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
}

// Sets both text roles, because labels draw with WindowText while input fields draw with Text.
void setFontColor(QWidget* w, const QColor& c) {
    if (!w) return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    w->setPalette(pal);
}

// Child widgets normally let their parent show through, so the palette colour becomes visible only
// with autoFillBackground switched on.
void setBackground(QWidget* w, const QColor& c) {
    if (!w) return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

using TAdjust = std::function<void(QWidget*, const TFormSkinData&)>;

// Several classes can share one adjustment. ApplySkin must test Adjust before the call, since
// calling an empty std::function throws.
struct TSkinRow {
    std::vector<const char*> Classes;
    TAdjust Adjust; // empty: the window only takes the style
};

const char* const kEffectsTrackBars[] = {
    "TrackBarVibrance", "TrackBarClarity",     "TrackBarTemperature", "TrackBarTint",    "TrackBarExposition",
    "TrackBarContrast", "TrackBarAutoParams1", "TrackBarAutoParams2", "TrackBarBlur",    "TrackBarLightness",
    "TrackBarPixelize", "TrackBarVignette2",   "TrackBarVignette1",   "TrackBarMosaic1", "TrackBarMosaic2"};

// The windows in the order they are tested; the first class a window belongs
// to decides.
const std::vector<TSkinRow>& skinTable() {
    static const std::vector<TSkinRow> table = {
        {{"TMainForm"},
         [](QWidget* f, const TFormSkinData& s) {
             adjustMusicButtons(f, s);
             // The information panel is given the colour of the panel it is looked up in, so the
             // two look like one surface. The lookup starts at PanelRight, so a widget of that
             // name elsewhere in the window is left alone.
             QWidget* right = child(f, "PanelRight");
             if (QWidget* info = right ? child(right, "FormPanZoomInfo") : nullptr)
                 setBackground(info, right->palette().color(QPalette::Window));
         }},
        {{"TFormAfterCollage"},
         [](QWidget* f, const TFormSkinData&) {
             adjustThumbnailGrid(f, "BrowserImages");
             setSkinSection(f, "PanelPhotos", "EDIT");
         }},
        {{"TFormAudioRecord"},
         [](QWidget* f, const TFormSkinData&) {
             setSkinSection(f, "PanelRecord", "EDIT");
             setSkinSection(f, "PanelCodecInfo", "EDIT");
             setFontColor(child(f, "LabelCodecInfo"), kSkinCodecLabelColor);
         }},
        {{"TFormEditor"},
         [](QWidget* f, const TFormSkinData&) {
             adjustFontsBox(f, "FontsBoxText");
             adjustFontsBox(f, "FontsBox3dText");
         }},
        {{"TFormParticles", "TFrameSnow"}, {}},
        {{"TFormEffects"},
         [](QWidget* f, const TFormSkinData&) {
             QWidget* source = child(f, "TrackBarSaturation");
             if (!source) return;
             // The saturation bar serves as the pattern: its thumb glyph is copied to the other
             // bars of the window. Without that bar nothing is copied and the rest keep their own
             // glyphs.
             const QVariant glyph = source->property("ThumbGlyph");
             for (const char* name : kEffectsTrackBars)
                 if (QWidget* bar = child(f, name)) bar->setProperty("ThumbGlyph", glyph);
         }},
        {{"TFormFireColors", "TFormFireParams", "TFormGallery", "TFormGalleryCategory", "TFormGalleryFire",
          "TFormGallerySnow", "TFormAudioCollection"},
         {}},
        {{"TFormParticlesText"}, [](QWidget* f, const TFormSkinData&) { adjustFontsBox(f, "FontsBoxText"); }},
        {{"TFormSnowParams"}, {}},
        {{"TFormWizard"}, adjustMusicButtons},
        {{"TFormCutVideo"}, {}},
        {{"TFormAnimText"}, [](QWidget* f, const TFormSkinData&) { adjustFontsBox(f, "FontsBoxAnimText"); }},
        {{"TFormAnimTextWizard", "TFormPresetAnimText"}, {}},
        {{"TFormLayerSlide"},
         [](QWidget* f, const TFormSkinData&) {
             if (auto* view = dynamic_cast<TCustomImage32*>(child(f, "Image32LayerSlide")))
                 view->SetColor(kSkinLayerSlideViewColor.rgba());
         }},
        {{"TFormLayerSunlight", "TFormLayerMask", "TFormShowHideLayers", "TFormGalleryVideoBackground",
          "TFormCropVideo"},
         {}},
        {{"TFormWatermarkSettings"},
         [](QWidget* f, const TFormSkinData&) { adjustFontsBox(f, "FontsBoxText"); }},
        {{"TFormGalleryFrames", "TFormPanZoomEditor", "TFormCropPhotoEffects"}, {}},
        {{"TFormWizardEmpty"}, adjustMusicButtons},
        {{"TFormEffectsForWizard", "TFormAnimPhotoEditor", "TFormLayerAnimPath", "TFormAnimPathWizard",
          "TFormLayerVideoMask"},
         {}},
    };
    return table;
}

// inherits() also accepts base classes, so a window derived from TFormEditor finds the TFormEditor
// row. Null means that the window has no row, and ApplySkin then goes without an adjustment.
const TSkinRow* rowOf(const QWidget* form) {
    for (const TSkinRow& row : skinTable())
        for (const char* name : row.Classes)
            if (form->inherits(name)) return &row;
    return nullptr;
}

} // namespace

// Both %1 marks are filled by the single arg() call, giving rgb(124, 207, 255) for menus and for
// item views.
QString LightStyleSheet() {
    const QString sel = rgb(kSkinSelectionColor);
    return QStringLiteral("*[SkinSection=\"EDIT\"] { background-color: white; }\n"
                          "*[SkinSection=\"PANEL_LOW\"] { background-color: rgb(240, 240, 240); }\n"
                          "*[SkinSection=\"TRANSPARENT\"] { background: transparent; }\n"
                          "QMenu::item:selected { background-color: %1; color: black; }\n"
                          "QAbstractItemView { selection-background-color: %1; selection-color: black; }\n")
        .arg(sel);
}

TFormSkinData::TFormSkinData() : TFormSkinData(QString()) {}

// The order matters: the designed pictures go in first, so that the language's files replace just
// those they can supply.
TFormSkinData::TFormSkinData(const QString& LangImagesPrefix) {
    const char* const states[] = {"Normal", "Move", "Down"};
    for (int i = 0; i < 3; ++i) {
        MusicLibrary[i] = ControlArt(QStringLiteral("MusicLibrary.%1").arg(QLatin1String(states[i])));
        AddMusicFromFile[i] = ControlArt(QStringLiteral("MusicAddFile.%1").arg(QLatin1String(states[i])));
    }
    LoadLangImages(LangImagesPrefix);
}

void TFormSkinData::LoadLangImages(const QString& Prefix) {
    try {
        // The prefix is joined to the file name as it stands, so a folder must come with its
        // trailing separator: "pics/" gives "pics/Music_btn_1.png".
        const QString prefix = Prefix.isEmpty() ? GetLangImagesPath() : Prefix;
        const std::pair<const char*, QImage*> pictures[] = {
            {"Music_btn_1.png", &MusicLibrary[0]},           {"Music_btn_2.png", &MusicLibrary[1]},
            {"Music_btn_3.png", &MusicLibrary[2]},           {"Music_btn_small_1.png", &AddMusicFromFile[0]},
            {"Music_btn_small_2.png", &AddMusicFromFile[1]}, {"Music_btn_small_3.png", &AddMusicFromFile[2]}};
        for (const auto& [name, picture] : pictures) {
            const QString file = prefix + QLatin1String(name);
            if (!QFileInfo::exists(file)) continue;
            const QImage read = ReadPictureFile(file);
            if (read.isNull()) continue;
            *picture = read;
            // The flag follows the normal picture alone; reading a hover or pressed picture does
            // not set it. While it is unset, the painter writes the button's text over the picture
            // itself.
            if (picture == &MusicLibrary[0]) MusicLibraryCaptioned = true;
            if (picture == &AddMusicFromFile[0]) AddMusicFromFileCaptioned = true;
        }
    } catch (...) {
        // A language's pictures are optional: the designed ones stay.
    }
}

namespace {

// The style sheet engine leaves a few parts of other widgets unstyled: the
// frame a combo box's list pops up in, and the line edit inside a spin box or
// an editable combo box (their box is styled instead). The rules it works out
// for such a part are kept, under the part's address, after the part is
// gone, unless the part carries a style sheet itself: about 1 kB for each of
// them in each closed window, scattered over the heap. An empty sheet changes
// nothing of their look and lets those rules go with them.
void letUnstyledPartsTakeTheirStyleRulesAlong(QWidget* Form) {
    // A part that already has a sheet of its own is left as it is, which also makes a second
    // ApplySkin on the same window harmless here. The null test covers combo boxes without a line
    // edit.
    const auto ownSheet = [](QWidget* part) {
        if (part && part->styleSheet().isEmpty())
            part->setStyleSheet(QStringLiteral("/* rules go with the part */"));
    };
    for (QComboBox* box : Form->findChildren<QComboBox*>()) {
        QWidget* popup = box->view()->parentWidget();
        // The list's parent is expected to be the popup frame. If it is the combo box itself, it
        // must not get a sheet, as it is styled from the form's.
        if (popup != box) ownSheet(popup);
        ownSheet(box->lineEdit());
    }
    // The line edit is looked up among the spin box's direct children, because lineEdit() is a
    // protected member of QAbstractSpinBox.
    for (QAbstractSpinBox* box : Form->findChildren<QAbstractSpinBox*>())
        ownSheet(box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly));
}

} // namespace

TActionsSkins::TActionsSkins(QWidget* Owner) : FOwner(Owner) {}

void TActionsSkins::ApplySkin(QWidget* Form) {
    if (!Form) return;
    try {
        // The pictures are read anew for each window, so a changed LangImagesPrefix takes effect
        // with the next call. The store lives just for this call; the buttons keep their own
        // copies.
        const TFormSkinData store(LangImagesPrefix);
        letUnstyledPartsTakeTheirStyleRulesAlong(Form);
        // A form that brings its own style sheet keeps it and does not get the light rules. The
        // sheet goes on before the adjustments, so setSkinSection re-polishes its widgets against
        // rules that are already there.
        if (Form->styleSheet().isEmpty()) Form->setStyleSheet(LightStyleSheet());
        if (const TSkinRow* row = rowOf(Form); row && row->Adjust) row->Adjust(Form, store);
        Form->update();
    } catch (const std::exception& e) {
        if (AppLog)
            AppLog->LogW(
                QStringLiteral("ApplySkin %1: %2")
                    .arg(QLatin1String(Form->metaObject()->className()), QString::fromUtf8(e.what())));
    } catch (...) {
        if (AppLog)
            AppLog->LogW(
                QStringLiteral("ApplySkin %1 failed").arg(QLatin1String(Form->metaObject()->className())));
    }
}

void TActionsSkins::UpdateColors() {
    SelectionColor = kSkinSelectionColor;
}

// The style items belong to the host window, so other forms are ignored. Either item may be
// absent.
void TActionsSkins::UpdateSkinMenu(QWidget* Form) {
    if (!Form || Form != FOwner) return;
    if (auto* blue = Form->findChild<QAction*>(QStringLiteral("ItemSkinBlue"))) blue->setChecked(true);
    if (auto* black = Form->findChild<QAction*>(QStringLiteral("ItemSkinBlack"))) black->setChecked(false);
}

// The unnamed index has no influence on the result. Calls for a window other than the owner do
// nothing, while ApplySkin itself accepts any form.
void TActionsSkins::SelectSkin(int, QWidget* Form) {
    if (!Form || Form != FOwner) return;
    UpdateColors();
    UpdateSkinMenu(Form);
    ApplySkin(Form);
    SaveToRegistry();
}

// Reads no settings: it just puts the selection colour back to the light style's value.
void TActionsSkins::LoadFromRegistry(QWidget*) {
    UpdateColors();
}

void ApplySkinIfAny(QWidget* Form) {
    if (ActionsSkins) ActionsSkins->ApplySkin(Form);
}

// Takes the instance's colour when there is one, so a changed SelectionColor reaches the callers;
// otherwise it is the style's constant.
QColor SkinSelectionColor() {
    return ActionsSkins ? ActionsSkins->SelectionColor : kSkinSelectionColor;
}
