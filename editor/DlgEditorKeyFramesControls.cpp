// Property controls of the layer and Animation pages: paired track bars and
// edits kept in step, keystroke filters, spin steps, and the debounce: a
// change only restarts its page's update timer, whose tick writes the whole
// page into the layer with one undo record, 100 or 400 ms after the last
// change of a burst.
#include "DlgEditor.h"
#include "DlgEditorKeyFramesLogic.h"
#include "DlgEditorKeyFramesUi.h"
#include "SpinEditValue.h"

#include "CommonUtils.h"
#include "ImageButton.h"
#include "TImage32.h"
#include "VeyColorDialog.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

using namespace keyframeedit;
using namespace kfui;

namespace {

// A track bar and the edit that shows its value.
struct TMirror {
    // Object names, looked up at run time with findChild. A name that matches no control leaves
    // the pair unconnected and raises no error.
    const char *Track, *Edit;
    int Sign;  // 0 "%", 1 "°", 2 none, 3 volume map, 4 speed map
    int Guard; // 0 none, 1 key frame, 2 photo, 3 text, 4 clipart, 5 video, 6 shape
};

// Both ConnectPropertyControls and TrackBarMirrorChange read this table, so a new row is enough to
// link another pair. The lookup stops at the first row with the sender's name, so a track bar may
// appear only once.
const TMirror kMirrors[] = {
    {"TrackBar3dTextFormValue1", "Edit3dTextFormValue1", 0, 1},
    {"TrackBar3dTextLight1", "Edit3dTextLight1", 1, 1},
    {"TrackBar3dTextLight2", "Edit3dTextLight2", 1, 1},
    {"TrackBarAlphaShadow", "EditAlphaShadow", 0, 1},
    {"TrackBarSoftShadow", "EditSoftShadow", 0, 1},
    {"TrackBarKKVibrance", "EditKKVibrance", 0, 1},
    {"TrackBarKKContrast", "EditKKContrast", 0, 1},
    {"TrackBarKKExposition", "EditKKExposition", 0, 1},
    {"TrackBarCameraRotate", "EditCameraRotate", 1, 0},
    {"TrackBarCameraScaleZ", "EditCameraScaleZ", 0, 0},
    {"TrackBarReflectionPhotoValue1", "EditReflectionPhotoValue1", 0, 2},
    {"TrackBarReflectionPhotoValue2", "EditReflectionPhotoValue2", 0, 2},
    {"TrackBarReflectionTextValue1", "EditReflectionTextValue1", 0, 3},
    {"TrackBarReflectionTextValue2", "EditReflectionTextValue2", 0, 3},
    {"TrackBarReflectionClipartValue1", "EditReflectionClipartValue1", 0, 4},
    {"TrackBarReflectionClipartValue2", "EditReflectionClipartValue2", 0, 4},
    {"TrackBarReflectionVideoValue1", "EditReflectionVideoValue1", 0, 5},
    {"TrackBarReflectionVideoValue2", "EditReflectionVideoValue2", 0, 5},
    {"TrackBarShape1", "EditShape1", 0, 6},
    {"TrackBarShape2", "EditShape2", 2, 6},
    {"TrackBarVideoVolume", "EditVideoVolume", 3, 5},
    {"TrackBarVideoSpeed", "EditVideoSpeed", 4, 5},
};

// Senders of the router.
const char* const kRouted[] = {"EditReflectionPhotoValue1",
                               "EditReflectionPhotoValue2",
                               "EditReflectionTextValue1",
                               "EditReflectionTextValue2",
                               "EditReflectionClipartValue1",
                               "EditReflectionClipartValue2",
                               "EditReflectionVideoValue1",
                               "EditReflectionVideoValue2",
                               "EditAlphaShadow",
                               "EditSoftShadow",
                               "EditScaleX",
                               "EditScaleY",
                               "EditRotateY",
                               "EditRotateZ",
                               "EditMaskW",
                               "EditMaskH",
                               "EditMaskX",
                               "EditMaskY",
                               "EditPosLayerX",
                               "EditPosLayerY",
                               "EditAlpha",
                               "EditRotate",
                               "EditSizeBorder",
                               "EditCenterX",
                               "EditCenterY",
                               "EditKKVibrance",
                               "EditKKContrast",
                               "EditKKExposition",
                               "Edit3dTextFormValue1",
                               "Edit3dTextLight1",
                               "Edit3dTextLight2",
                               "EditCameraScaleZ",
                               "EditCameraRotate",
                               "EditPosCameraX",
                               "EditPosCameraY",
                               "EditCameraRotateY",
                               "EditCameraRotateZ",
                               "EditParticlesLayerX",
                               "EditParticlesLayerY",
                               "EditParticlesAlpha",
                               "EditParticlesRotate",
                               "EditZoomParticlesX",
                               "EditZoomParticlesY",
                               "EditParticlesCenterX",
                               "EditParticlesCenterY",
                               "TrackBar3dTextFormValue2",
                               "CheckBoxShadow",
                               "CheckBox3dTextTypes",
                               "CheckBoxLight",
                               "CheckBoxCameraWithBg"};

// Integer spin edits outside the router that still step by one.
const char* const kStepped[] = {"EditShape1", "EditVideoVolume", "EditVideoSpeed"};

// Edits that may step below zero beside the degree edits.
const char* const kMayGoNegative[] = {"EditCameraScaleZ", "EditCenterX",      "EditCenterY", "EditKKVibrance",
                                      "EditKKContrast",   "EditKKExposition", "EditMaskX",   "EditMaskY"};

// A null object matches no name, so callers can pass the result of a failed lookup.
bool named(const QObject* O, const char* Name) {
    return O && O->objectName() == QLatin1String(Name);
}

// The array size is deduced from the argument, so the name lists can grow without a count to
// maintain.
template <size_t N> bool namedAny(const QObject* O, const char* const (&Names)[N]) {
    for (const char* n : Names)
        if (named(O, n)) return true;
    return false;
}

// Runs F on any change of a control of the kinds the pages hold.
void onChange(QObject* O, QObject* Context, const std::function<void()>& F) {
    // The first matching kind wins and a null or unknown object connects nothing. A spin edit is
    // watched through its inner line edit, so typing, stepping and text set by code all arrive as
    // the same signal.
    if (auto* spin = qobject_cast<TsBaseSpinEdit*>(O))
        QObject::connect(spin->Edit(), &QLineEdit::textChanged, Context, F);
    else if (auto* line = qobject_cast<QLineEdit*>(O))
        QObject::connect(line, &QLineEdit::textChanged, Context, F);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(O))
        QObject::connect(memo, &QPlainTextEdit::textChanged, Context, F);
    else if (auto* box = qobject_cast<QComboBox*>(O)) {
        QObject::connect(box, &QComboBox::currentIndexChanged, Context, F);
        // An editable box also reports typed text. Picking an item there can run F twice, which is
        // harmless for handlers that only restart a timer.
        if (box->isEditable()) QObject::connect(box, &QComboBox::editTextChanged, Context, F);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(O))
        QObject::connect(slider, &QAbstractSlider::valueChanged, Context, F);
    else if (auto* button = qobject_cast<QAbstractButton*>(O))
        QObject::connect(button, &QAbstractButton::clicked, Context, F);
}

// A change of one of these goes to EditTextChange and so to TimerUpdateText.
const char* const kTextSenders[] = {"EditText",
                                    "FontsBoxText",
                                    "ComboBoxTextGradient",
                                    "TrackBarTextTextureSize",
                                    "TrackBarContureSize",
                                    "CheckBoxReflectionText",
                                    "ButtonTextBold",
                                    "ButtonTextItalic",
                                    "ButtonTextAlign1",
                                    "ButtonTextAlign2",
                                    "ButtonTextAlign3"};
// The counterpart for 3D text, which goes to Memo3dTextChange and TimerUpdate3dText.
const char* const k3dTextSenders[] = {"Memo3dText",
                                      "FontsBox3dText",
                                      "ComboBox3dTextSize",
                                      "ComboBox3dTextGradient",
                                      "TrackBar3dTextTextureSize",
                                      "TrackBar3dTextDepth",
                                      "Button3dTextBold",
                                      "Button3dTextItalic",
                                      "Button3dTextUnderline",
                                      "Button3dTextAlign1",
                                      "Button3dTextAlign2",
                                      "Button3dTextAlign3"};
// Spin edits whose typed characters pass through EditCameraRotateYKeyPress. The list is separate
// from kRouted, so a new edit needs an entry in both to be filtered and written to the layer.
const char* const kKeyFiltered[] = {"EditPosLayerX",       "EditPosLayerY",      "EditAlpha",
                                    "EditRotate",          "EditRotateY",        "EditRotateZ",
                                    "EditScaleX",          "EditScaleY",         "EditCenterX",
                                    "EditCenterY",         "EditAlphaShadow",    "EditSoftShadow",
                                    "EditSizeBorder",      "EditMaskX",          "EditMaskY",
                                    "EditMaskW",           "EditMaskH",          "EditKKVibrance",
                                    "EditKKContrast",      "EditKKExposition",   "Edit3dTextFormValue1",
                                    "Edit3dTextLight1",    "Edit3dTextLight2",   "EditCameraScaleZ",
                                    "EditCameraRotate",    "EditCameraRotateY",  "EditCameraRotateZ",
                                    "EditPosCameraX",      "EditPosCameraY",     "EditParticlesLayerX",
                                    "EditParticlesLayerY", "EditParticlesAlpha", "EditParticlesRotate",
                                    "EditZoomParticlesX",  "EditZoomParticlesY", "EditParticlesCenterX",
                                    "EditParticlesCenterY"};

// Starts the full interval again, which is what merges a burst into one write. With a 100 ms timer
// and changes at 0, 50 and 90 ms, the only tick comes at 190 ms.
void restart(QTimer* Timer) {
    if (!Timer) return;
    Timer->stop();
    Timer->start();
}

// The character a key press types into a field, null for none. Tab and
// Shift+Tab move the focus and Enter and Esc go to the window: they carry a
// control character but are not typing, and the fields' key filters must
// never swallow them (Tab would no longer leave the field).
QChar typedCharacter(const QEvent* E) {
    if (E->type() != QEvent::KeyPress) return {};
    const auto* key = static_cast<const QKeyEvent*>(E);
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return {};
    default:
        break;
    }
    // Arrow and modifier keys carry no text and give null, so they pass unfiltered. A key such as
    // Backspace may carry a single control character and counts as typed, so the filter functions
    // decide about it.
    const QString text = key->text();
    return text.size() == 1 ? text.at(0) : QChar();
}

} // namespace

bool TEditorKeyFrameArea::windowLoading() const {
    // The window is loaded once its undo history exists (the end of its
    // creation): the font lists and translated texts it fills before then
    // are no user's change.
    return !W.HistoryManager;
}

// Finds the controls by name and links each to its handler. It may run again after more controls
// were made: those already linked are skipped through a marker property and those not found are
// ignored.
void TEditorKeyFrameArea::ConnectPropertyControls() {
    // A chooser that is already set is kept, and the dialog is only the default. A chooser returns
    // false on cancel, and ShapeColorShadowMouseDown then changes nothing.
    if (!ChooseColor)
        ChooseColor = [this](QColor& Color) {
            TVeyColorDialog dialog(&W);
            dialog.Color = Color;
            if (!dialog.Execute()) return false;
            Color = dialog.Color;
            return true;
        };
    // Each control is connected once, whichever area made it.
    auto once = [](QObject* o, const char* what) {
        // The marker is named after the kind of link, so one control can take several kinds but
        // each only once. EditAlphaShadow, for example, gets kfRouted, kfStepped and kfKeys. A
        // null object returns false, which also spares the callers a null check.
        if (!o || o->property(what).toBool()) return false;
        o->setProperty(what, true);
        return true;
    };
    for (const TMirror& m : kMirrors) {
        QObject* track = W.findChild<QAbstractSlider*>(QLatin1String(m.Track));
        if (once(track, "kfMirror")) onChange(track, this, [this, track] { TrackBarMirrorChange(track); });
    }
    for (const char* name : kRouted) {
        QObject* o = W.findChild<QWidget*>(QLatin1String(name));
        if (once(o, "kfRouted")) onChange(o, this, [this, o] { EditAlphaChange(o); });
    }
    // The lookup asks for a TsQzSpinEdit, so the check boxes, the track bar and any other kind of
    // edit in kRouted yield null and are skipped.
    const auto stepped = [&](const char* name) {
        auto* spin = W.findChild<TsQzSpinEdit*>(QLatin1String(name));
        if (!once(spin, "kfStepped")) return;
        spin->OnDownClick = [this, spin] { EditAlphaDownClick(spin); };
        spin->OnUpClick = [this, spin] { EditAlphaUpClick(spin); };
    };
    for (const char* name : kRouted)
        stepped(name);
    for (const char* name : kStepped)
        stepped(name);
    for (const char* name : kKeyFiltered) {
        auto* spin = W.findChild<TsBaseSpinEdit*>(QLatin1String(name));
        if (!once(spin, "kfKeys")) continue;
        // The handler gets the character by reference and sets it to null to reject it. Returning
        // true then swallows the key press before the edit sees it.
        kfFilter(spin->Edit(), [this, spin](QObject*, QEvent* e) {
            QChar key = typedCharacter(e);
            if (key.isNull()) return false;
            EditCameraRotateYKeyPress(spin, key);
            return key.isNull();
        });
    }
    for (const char* name : {"ComboBoxTextSize", "ComboBox3dTextSize"}) {
        auto* box = W.findChild<QComboBox*>(QLatin1String(name));
        if (!once(box, "kfKeys")) continue;
        // The keys reach the box (its edit's focus goes to it), which hands
        // them to its edit directly: the filter sits on the box, and on the
        // edit for keys sent to it.
        const auto sizeKeys = [this, box](QObject*, QEvent* e) {
            QChar key = typedCharacter(e);
            if (key.isNull()) return false;
            ComboBoxTextSizeKeyPress(box, key);
            return key.isNull();
        };
        kfFilter(box, sizeKeys);
        // A box that is not editable has no line edit, hence the test.
        if (box->lineEdit()) kfFilter(box->lineEdit(), sizeKeys);
    }
    // The shape edits have a handler of their own because they write back to their track bars and
    // use TimerUpdateShape instead of the key frame timer.
    for (const char* name : {"EditShape1", "EditShape2"}) {
        QObject* o = W.findChild<QWidget*>(QLatin1String(name));
        if (once(o, "kfShape")) onChange(o, this, [this, o] { EditShape1Change(o); });
    }
    for (const char* name : kTextSenders) {
        QObject* o = W.findChild<QObject*>(QLatin1String(name));
        if (once(o, "kfText")) onChange(o, this, [this, o] { EditTextChange(o); });
    }
    for (const char* name : k3dTextSenders) {
        QObject* o = W.findChild<QObject*>(QLatin1String(name));
        if (once(o, "kf3dText")) onChange(o, this, [this, o] { Memo3dTextChange(o); });
    }
    for (QRadioButton* b : {Button3dTextForm1, Button3dTextForm2, Button3dTextForm3, Button3dTextForm4})
        if (once(b, "kfForm")) connect(b, &QRadioButton::clicked, this, [this] { Button3dTextForm1Click(); });
    // Both durations share one handler, which needs no sender because it only restarts the helper
    // timer.
    for (QObject* o :
         {static_cast<QObject*>(W.EditDurationSlide), static_cast<QObject*>(W.EditDurationTransition)})
        if (once(o, "kfDuration")) onChange(o, this, [this] { EditDurationSlideChange(); });
    if (auto* b = W.findChild<QAbstractButton*>(QStringLiteral("ButtonVideoSpeed")); once(b, "kfClick"))
        connect(b, &QAbstractButton::clicked, this, [this] { ButtonVideoSpeedClick(); });
    if (auto* b = W.findChild<QAbstractButton*>(QStringLiteral("ButtonVideoVolumeMute")); once(b, "kfClick"))
        connect(b, &QAbstractButton::clicked, this, [this] { ButtonVideoVolumeMuteClick(); });
    // The picture and its clear button are both watched. Moving from one onto the other sends a
    // Leave to the first, and the handler then decides by the cursor position whether the button
    // stays.
    const auto hover = [&](const char* name, bool second) {
        QObject* o = W.findChild<QWidget*>(QLatin1String(name));
        if (!once(o, "kfHover")) return;
        kfFilter(o, [this, second](QObject* w, QEvent* e) {
            if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
                if (second)
                    ImageMask32Photo2MouseLeave(w);
                else
                    ButtonClearFrames1MouseLeave(w);
            }
            // The event is only observed, so the widget still does its own hover handling.
            return false;
        });
    };
    hover("Image32PhotoFrames", false);
    hover("ButtonClearFrames1", false);
    hover("ImageMask32Photo2", true);
    hover("ButtonMaskClearPhoto2", true);
}

// Writes a track bar's position into its edit as text. The track bars in the table start no timer
// themselves: moving TrackBarAlphaShadow to 40 sets EditAlphaShadow to "40%", whose text change
// runs EditAlphaChange, and that restarts TimerUpdateKeyFrame.
void TEditorKeyFrameArea::TrackBarMirrorChange(QObject* Sender) {
    for (const TMirror& m : kMirrors) {
        if (!named(Sender, m.Track)) continue;
        // While a page's updating flag is set, its track bars are being moved by code, and echoing
        // them would overwrite the edit or start a write. EditShape1Change relies on this when it
        // sets the track bar with UpdatingShape on.
        const bool guarded = (m.Guard == 1 && W.UpdatingKeyFrame) || (m.Guard == 2 && W.UpdatingPhoto) ||
                             (m.Guard == 3 && W.UpdatingText) || (m.Guard == 4 && W.UpdatingClipart) ||
                             (m.Guard == 5 && W.UpdatingVideo) || (m.Guard == 6 && W.UpdatingShape);
        if (guarded) return;
        auto* track = qobject_cast<QAbstractSlider*>(Sender);
        auto* edit = W.findChild<TsBaseSpinEdit*>(QLatin1String(m.Edit));
        if (!track || !edit) return;
        const int p = track->value();
        QString text;
        switch (m.Sign) {
        case 0:
            text = QString::number(p) + kPercent;
            break;
        case 1:
            text = QString::number(p) + kDegree;
            break;
        case 2:
            text = QString::number(p);
            break;
        case 3:
            // The volume scale has its own anchors on each side of position 0.
            // ButtonVideoVolumeMuteClick maps back with the same 100 and 500, so the two calls
            // must be changed together.
            text = QString::number(MapPositionToValue(p, track->minimum(), 0, track->maximum(), 100, 500)) +
                   kPercent;
            break;
        default:
            text =
                QString::number(MapPositionToValue(p, track->minimum(), 0, track->maximum(), 90, 240) + 10) +
                kPercent;
            // Set on each unguarded move of the speed bar, even if the text turns out to be the
            // same.
            W.FoundChangeVideoParams = true;
            break;
        }
        // A typed edit writes its value into the track bar: the text only
        // changes when the value does, so the two never chase each other.
        if (edit->Text() != text) edit->Edit()->setText(text);
        return;
    }
}

// Router for the controls in kRouted: it updates dependent controls and then restarts the timer of
// the page the sender belongs to. It writes nothing to the layer itself, and it ignores changes
// made while the key frame controls are being filled or the window is still loading.
void TEditorKeyFrameArea::EditAlphaChange(QObject* Sender) {
    if (W.UpdatingKeyFrame || !Sender || windowLoading()) return;
    try {
        // An emptied field is a value in the middle of being typed, so it starts no write.
        if (auto* spin = qobject_cast<TsBaseSpinEdit*>(Sender); spin && IsBlankSpinText(spin->Text())) return;
        if (Sender == CheckBoxShadow) {
            // Setting the text runs this handler again for EditAlphaShadow, which restarts the key
            // frame timer. The restart further down hits the same timer, so both changes end in a
            // single tick.
            EditAlphaShadow->Edit()->setText(CheckBoxShadow->isChecked() ? QStringLiteral("80%")
                                                                         : QStringLiteral("0%"));
        } else if (Sender == CheckBox3dTextTypes) {
            if (CheckBox3dTextTypes->isChecked()) {
                Button3dTextForm2->setChecked(true);
                // Moving the track bar lets its mirror fill the edit, so Edit3dTextFormValue1
                // shows "50%" without being set here.
                TrackBar3dTextFormValue1->setValue(50);
            } else {
                for (QRadioButton* b :
                     {Button3dTextForm1, Button3dTextForm2, Button3dTextForm3, Button3dTextForm4}) {
                    // Qt does not let the checked button of an exclusive group be unchecked, so
                    // exclusivity is lifted for the change and put back afterwards. Without this
                    // one form would stay checked.
                    b->setAutoExclusive(false);
                    b->setChecked(false);
                    b->setAutoExclusive(true);
                }
            }
        }
        // The prefix picks the page: EditReflectionTextValue1 and EditReflectionTextValue2 both go
        // to TimerUpdateText. Each reflection branch also respects its own page's flag, because
        // the test at the top covers only the key frame controls.
        const QString name = Sender->objectName();
        if (name.startsWith(QLatin1String("EditReflectionPhoto"))) {
            if (!W.UpdatingPhoto) restart(W.TimerUpdatePhoto);
        } else if (name.startsWith(QLatin1String("EditReflectionText"))) {
            if (!W.UpdatingText) restart(W.TimerUpdateText);
        } else if (name.startsWith(QLatin1String("EditReflectionClipart"))) {
            if (!W.UpdatingClipart) restart(W.TimerUpdateClipart);
        } else if (name.startsWith(QLatin1String("EditReflectionVideo"))) {
            if (!W.UpdatingVideo) restart(W.TimerUpdateVideo);
        } else {
            restart(W.TimerUpdateKeyFrame);
        }
    } catch (...) {
        // A half-typed value is read again on the next change.
    }
}

// Steps a spin edit down by changing its text. The text change then takes the same path as typing,
// so the step reaches the layer through the edit's usual handler and timer.
void TEditorKeyFrameArea::EditAlphaDownClick(QObject* Sender) {
    auto* spin = qobject_cast<TsQzSpinEdit*>(Sender);
    if (!spin) return;
    // Equal limits mean that the edit has no range, so the value moves freely and only the suffix
    // is put back: "12°" becomes "11°".
    if (spin->MinValue() == spin->MaxValue()) {
        spin->Edit()->setText(QString::number(spin->Value() - 1) + spin->AddChar());
        return;
    }
    // Degree edits and the named offsets and corrections may go below zero; for the others
    // SpinStepText is told that negative values are not wanted.
    const bool negative = spin->AddChar() == kDegree || namedAny(Sender, kMayGoNegative);
    spin->Edit()->setText(SpinStepText(spin->Text(), spin->MinValue(), spin->MaxValue(), false, negative));
}

void TEditorKeyFrameArea::EditAlphaUpClick(QObject* Sender) {
    auto* spin = qobject_cast<TsQzSpinEdit*>(Sender);
    if (!spin) return;
    // As in the down step, equal limits stand for no range.
    if (spin->MinValue() == spin->MaxValue()) {
        spin->Edit()->setText(QString::number(spin->Value() + 1) + spin->AddChar());
        return;
    }
    spin->Edit()->setText(SpinStepText(spin->Text(), spin->MinValue(), spin->MaxValue(), true, false));
}

// Lets the shared filter accept or reject one typed character, which comes back null when refused.
// Integer edits pass their limits and decimal edits pass 0 and 0 instead of a range. For any other
// sender the key stays unchanged and is typed normally.
void TEditorKeyFrameArea::EditCameraRotateYKeyPress(QObject* Sender, QChar& Key) {
    if (auto* spin = qobject_cast<TsQzSpinEdit*>(Sender))
        Key =
            FilterSpinKey(Key, false, spin->MinValue(), spin->MaxValue(), TsBaseSpinEdit::DecimalSeparator());
    else if (qobject_cast<TsQzDecimalSpinEdit*>(Sender))
        Key = FilterSpinKey(Key, true, 0, 0, TsBaseSpinEdit::DecimalSeparator());
}

void TEditorKeyFrameArea::ComboBoxTextSizeKeyPress(QObject* Sender, QChar& Key) {
    (void)Sender;
    Key = FilterSizeKey(Key);
}

// Keeps a shape edit and its track bar in step and then restarts the shape timer. A user's move of
// the track bar also ends here, because its mirror sets the edit's text.
void TEditorKeyFrameArea::EditShape1Change(QObject* Sender) {
    if (W.UpdatingShape || windowLoading()) return;
    auto* spin = qobject_cast<TsQzSpinEdit*>(Sender);
    if (!spin) return;
    if (named(Sender, "EditShape1")) {
        QString text = spin->Text();
        // Signs and spaces are removed before parsing, so "45", "45%" and "45 %" all become "45%".
        // An empty field is left alone to let the user type a new number.
        text.remove(kDegree).remove(kPercent).remove(QLatin1Char(' '));
        if (text.isEmpty()) return;
        bool ok = false;
        const int n = text.toInt(&ok);
        const QString normal = QString::number(ok ? n : -1) + kPercent;
        if (spin->Text() != normal) {
            // Setting the text sends textChanged and would call this method again; the flag makes
            // that inner call return at once.
            W.UpdatingShape = true;
            spin->Edit()->setText(normal);
            W.UpdatingShape = false;
        }
        // The cursor goes in front of the percent sign, position 2 in "45%", so the next digit
        // extends the number instead of landing behind the sign.
        spin->Edit()->setCursorPosition(int(normal.size()) - 1);
    }
    QSlider* track = named(Sender, "EditShape1") ? W.PagesArea.TrackBarShape1 : W.PagesArea.TrackBarShape2;
    if (track) {
        // The flag stops the track bar's mirror from writing back into the edit that is being
        // typed in.
        W.UpdatingShape = true;
        track->setValue(spin->Value());
        W.UpdatingShape = false;
    }
    restart(W.TimerUpdateShape);
}

// Handles a change on the text page. Apart from the layer name, changes wait for TimerUpdateText,
// so a typed word causes one write and not one per letter.
void TEditorKeyFrameArea::EditTextChange(QObject* Sender) {
    if (W.UpdatingText || windowLoading()) return;
    if (Sender == W.LayerListArea.EditLayerName) {
        // Renaming writes at once, without waiting for more typing.
        W.TimerUpdateText->stop();
        // Emits the timer's signal directly, so the slots connected to it run before this call
        // returns. The timer was stopped first, otherwise a pending tick would write the page a
        // second time.
        QMetaObject::invokeMethod(W.TimerUpdateText, "timeout", Qt::DirectConnection);
        return;
    }
    restart(W.TimerUpdateText);
}

// Works like EditTextChange for the 3D text page, with its own flag and timer. The layer name edit
// can be the sender here as well and is written at once in the same way.
void TEditorKeyFrameArea::Memo3dTextChange(QObject* Sender) {
    if (W.Updating3dText || windowLoading()) return;
    if (Sender == W.LayerListArea.EditLayerName) {
        W.TimerUpdate3dText->stop();
        QMetaObject::invokeMethod(W.TimerUpdate3dText, "timeout", Qt::DirectConnection);
        return;
    }
    restart(W.TimerUpdate3dText);
}

// Shows the value rows that suit the chosen 3D form and sizes the panels around them. The first
// row is hidden for form 4 only, and the second is shown for form 2 only.
void TEditorKeyFrameArea::Button3dTextForm1Click() {
    Panel3dTextForm1->setVisible(!Button3dTextForm4->isChecked());
    Panel3dTextForm2->setVisible(Button3dTextForm2->isChecked());
    // The tests use isHidden because isVisible is also false when a parent is hidden. The heights
    // would then come out wrong whenever the page is not the one in front.
    const bool light = !GroupBox3dTextLight->isHidden();
    const bool one = !Panel3dTextForm1->isHidden(), two = !Panel3dTextForm2->isHidden();
    // Each visible row adds 30 to both heights and the light group adds 100 to the outer one. Form
    // 2 with the light group shown gives 62 + 60 = 122 inside and 101 + 60 + 100 = 261 outside.
    int form = 62, panel = light ? 201 : 101;
    if (one && two)
        form = 122, panel = light ? 261 : 161;
    else if (one)
        form = 92, panel = light ? 231 : 131;
    Panel3dTextForm->setFixedHeight(form);
    PanelKeyFrame3dText->setFixedHeight(panel);
    // Only the write is guarded, not the layout above, so the method can also be called to arrange
    // the panels while the controls are being filled.
    if (!W.UpdatingKeyFrame && !windowLoading()) restart(W.TimerUpdateKeyFrame);
}

// Lets the user pick a colour for the swatch that was pressed. The swatch keeps its colour in the
// dynamic property "Color", which is where the old value is read from.
void TEditorKeyFrameArea::ShapeColorShadowMouseDown(QObject* Sender) {
    if (W.UpdatingKeyFrame || windowLoading()) return;
    auto* swatch = qobject_cast<QWidget*>(Sender);
    if (!swatch || !ChooseColor) return;
    const QColor old = swatch->property("Color").value<QColor>();
    QColor color = old;
    if (!ChooseColor(color)) return;
    if (color != old) kfSetSwatch(swatch, color);
    // A border of size 0 would not show the colour just chosen, so the size is raised to 1. This
    // is done only for a layer with a single key frame; with more, the size is left as it is.
    if (swatch == ShapeColorBorder && GetSpinEditValue(EditSizeBorder, 0) == 0 &&
        ListBoxKeyFrames->count() == 1)
        EditSizeBorder->Edit()->setText(QStringLiteral("1") + EditSizeBorder->AddChar());
    restart(W.TimerUpdateKeyFrame);
}

// Delays the reaction to a changed duration until typing pauses, using the helper timer.
void TEditorKeyFrameArea::EditDurationSlideChange() {
    if (W.UpdatingKeyFrame || windowLoading()) return;
    // The tag is set before the timer starts, so the tick finds it in place.
    TFormEditor::SetTag(W.TimerHelper, 1);
    restart(W.TimerHelper);
}

// Returns the speed bar to position 0. Moving the bar runs its mirror, which fills EditVideoSpeed
// and sets FoundChangeVideoParams; if the bar is already at 0, Qt sends no signal and nothing is
// written.
void TEditorKeyFrameArea::ButtonVideoSpeedClick() {
    if (W.UpdatingVideo) return;
    if (QSlider* track = W.PagesArea.TrackBarVideoSpeed) track->setValue(0);
}

// Toggles between the lowest volume and 100. The earlier volume is not remembered, so a video at
// 250 that is muted comes back at 100.
void TEditorKeyFrameArea::ButtonVideoVolumeMuteClick() {
    if (W.UpdatingVideo) return;
    QSlider* track = W.PagesArea.TrackBarVideoVolume;
    QObject* button = W.PagesArea.ButtonVideoVolumeMute;
    if (!track) return;
    if (track->value() > track->minimum()) {
        // The edit is not touched here, since the track bar's mirror updates it and so starts the
        // write.
        track->setValue(track->minimum());
        if (button) button->setProperty("ImageIndex", 7);
    } else {
        // The reverse of the volume map in TrackBarMirrorChange, with the same anchors, so the
        // edit should show 100% again.
        track->setValue(MapValueToPosition(100, 100, 500, track->minimum(), 0, track->maximum()));
        if (button) button->setProperty("ImageIndex", 6);
    }
}

namespace {

// The clear button shows only while it is enabled and the mouse is over the
// picture (its right and bottom edges lie outside).
void kfHoverButton(QWidget* Picture, QWidget* Button) {
    if (!Picture || !Button) return;
    // The picture's rectangle is converted to screen coordinates because QCursor::pos reports the
    // mouse in them.
    const QRect r(Picture->mapToGlobal(QPoint(0, 0)), Picture->size());
    const QPoint p = QCursor::pos();
    // The far edges are computed from the width and height because QRect::right is one less than
    // left plus width. For a picture at x 100 with width 50, x 149 is inside and 150 is outside.
    const bool inside =
        p.x() >= r.left() && p.y() >= r.top() && p.x() < r.left() + r.width() && p.y() < r.top() + r.height();
    // A disabled button stays hidden even under the mouse, so whoever enables it need not show it;
    // the next Enter or Leave does.
    Button->setVisible(Button->isEnabled() && inside);
}

} // namespace

// Runs on Enter as well as Leave, from the picture or the button. The sender does not matter
// because the result depends on the cursor position alone.
void TEditorKeyFrameArea::ButtonClearFrames1MouseLeave(QObject* Sender) {
    (void)Sender;
    kfHoverButton(W.PagesArea.Image32PhotoFrames, W.PagesArea.ButtonClearFrames1);
}

// The same rule for the second mask picture and its clear button.
void TEditorKeyFrameArea::ImageMask32Photo2MouseLeave(QObject* Sender) {
    (void)Sender;
    kfHoverButton(W.ImageMask32Photo2, W.PagesArea.ButtonMaskClearPhoto2);
}

// Replaces the captions of three alignment buttons with drawn icons of four text lines. Null
// buttons are skipped, so a page may pass only those it has.
void kfui::kfAlignButtons(QPushButton* Left, QPushButton* Centre, QPushButton* Right) {
    QPushButton* const buttons[] = {Left, Centre, Right};
    for (int align = 0; align < 3; ++align) {
        QPushButton* button = buttons[align];
        if (!button) continue;
        QPixmap glyph(16, 16);
        glyph.fill(Qt::transparent);
        QPainter p(&glyph);
        p.setPen(QPen(QColor(60, 60, 60), 2));
        // The lines differ in length because equal ones would look the same in all three
        // alignments.
        const int widths[] = {14, 9, 12, 7};
        for (int line = 0; line < 4; ++line) {
            const int w = widths[line];
            // Left lines start at 1, right lines end at 15 and centred ones split the rest. For
            // width 9 the start is 1, (16 - 9) / 2 = 3 or 15 - 9 = 6.
            const int x = align == 0 ? 1 : align == 1 ? (16 - w) / 2 : 15 - w;
            p.drawLine(x, 2 + line * 4, x + w, 2 + line * 4);
        }
        // The painter must let go of the pixmap before the icon is made from it, as Qt does not
        // allow a pixmap to be copied while it is being painted on.
        p.end();
        // The caption is saved as the tooltip before it is cleared. It therefore has to be set
        // before this function runs, and the function should run once per button, because a second
        // pass would find an empty caption.
        button->setToolTip(button->text());
        button->setText(QString());
        button->setIcon(QIcon(glyph));
        button->setFixedWidth(32);
    }
}
