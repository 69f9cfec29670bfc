/*
 * Turns key frames into project-document elements and back, and supplies the colour packing, count
 * checks and indexed-child lookups that this needs. Writing is one pass: WriteKeyFramesToXML
 * stores the count and the easing modes, then for each key frame a numbered child through
 * WriteKeyFrameToXML and a group of position values on the layer element itself. Reading is split
 * into three calls, for the layer's easings, one key frame's values and one key frame's position
 * group, and the caller supplies the index that pairs a group with its key frame. The value
 * readers use what the key frame already holds as the default, so it must be initialised before
 * they run. One key table drives both directions, and two positions in it are fixed by number.
 */
#include "DocumentFormat.h"

#include "KeyFrames.h"
#include "SimploXML.h"
#include "VeyProjectFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// The keys of a key-frame element in the order written, with the value each
// stores; the four colours are packed and handled apart.
struct TKeyFrameKey {
    const char* key;
    TKeyFrameValues value;
};
// The order matters beyond the output: kKeysBeforeTime and contourX in ReadKeyFrameFromXML are
// positions in this table. A key inserted before "coX" shifts both, and one inserted between "coX"
// and "lght1" shifts only the first.
constexpr std::array<TKeyFrameKey, 28> kKeyFrameDoubleKeys{{
    {"an1", KeyFrameValueAngleOXY},
    {"an2", KeyFrameValueAngleOYZ},
    {"an3", KeyFrameValueAngleOXZ},
    {"tr1", KeyFrameValueTranslateX},
    {"tr2", KeyFrameValueTranslateY},
    {"tr3", KeyFrameValueTranslateZ},
    {"sc1", KeyFrameValueScaleX},
    {"sc2", KeyFrameValueScaleY},
    {"sc3", KeyFrameValueScaleZ},
    {"al", KeyFrameValueAlpha},
    {"alIm", KeyFrameValueAlphaImage},
    {"sh1", KeyFrameValueShadowVecX},
    {"sh2", KeyFrameValueShadowVecY},
    {"sh3", KeyFrameValueShadowVecZ},
    {"shCon", KeyFrameValueShadowContur},
    {"coX", KeyFrameValueConturX},
    {"coY", KeyFrameValueConturY},
    {"bo", KeyFrameValueBorder},
    {"mask1", KeyFrameValueMaskPosX},
    {"mask2", KeyFrameValueMaskPosY},
    {"mask3", KeyFrameValueMaskScaleX},
    {"mask4", KeyFrameValueMaskScaleY},
    // "time" stands here in the written order; it is the key frame's time.
    {"lght1", KeyFrameValueLightDirPhi},
    {"lght2", KeyFrameValueLightDirTheta},
    {"frm1", KeyFrameValueFormValue1},
    {"frm2", KeyFrameValueFormValue2},
    {"vibr", KeyFrameValueVibrance},
    {"contr", KeyFrameValueContrast},
}};
// The position of "lght1", the first key written after "time"; "an1" is 0 and "mask4" is 21.
constexpr int kKeysBeforeTime = 22; // an1 .. mask4

QString Key(const char* key) {
    return QString::fromLatin1(key);
}

// The double keys as strings, made once.
const std::array<QString, kKeyFrameDoubleKeys.size()>& DoubleKeyNames() {
    // A function-local static is built on the first call, and the language makes that safe across
    // threads; later calls only return the reference.
    static const auto names = [] {
        std::array<QString, kKeyFrameDoubleKeys.size()> n;
        for (size_t i = 0; i < n.size(); ++i)
            n[i] = Key(kKeyFrameDoubleKeys[i].key);
        return n;
    }();
    return names;
}

// "KeyFrames.KeyFrameValue0" .. 42, made once.
const std::array<QString, SizeOfKeyFrameState>& EasingKeyNames() {
    // The number in the name is the index into TKeyFrames::KeyFrameValue, so renumbering the value
    // enumeration would attach stored easings to other values.
    static const auto keys = [] {
        std::array<QString, SizeOfKeyFrameState> k;
        for (size_t i = 0; i < k.size(); ++i)
            k[i] = QStringLiteral("KeyFrames.KeyFrameValue%1").arg(i);
        return k;
    }();
    return keys;
}

// An easing mode as stored: a value that does not fit the byte keeps the default.
TRynEasingMode ReadEasing(const TProjectFile& ProjectFile, TElementDocXML* Element, const QString& Key,
                          TRynEasingMode Default) {
    // Read as 64 bits and checked before the cast, so 256 falls back to Default instead of
    // wrapping to mode 0, and -1 does not become 255.
    const qint64 v = ProjectFile.ReadInteger(Element, Key, Default);
    return v >= 0 && v <= 255 ? TRynEasingMode(v) : Default;
}

bool EqualsIgnoringAsciiCase(const QString& a, const QString& b) {
    // The length test rejects most names cheaply before the case-folding comparison.
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Widening first keeps the top bit from turning into a sign: 0xFF000000 is stored as 4278190080,
// not as -16777216.
void WriteUInt32(TProjectFile& ProjectFile, TElementDocXML* Element, const QString& Key, uint32_t Value) {
    ProjectFile.WriteInteger(Element, Key, qint64(Value));
}

uint32_t ReadUInt32(const TProjectFile& ProjectFile, TElementDocXML* Element, const QString& Key,
                    uint32_t Default) {
    // Only the low 32 bits count, so a colour stored as a signed number reads the same: -16777216
    // and 4278190080 both give 0xFF000000.
    return uint32_t(quint64(ProjectFile.ReadInteger(Element, Key, qint64(Default))) & 0xFFFFFFFFu);
}

uint32_t ColorComponentToByte(double Component) {
    if (!std::isfinite(Component)) return 0;
    // Default rounding mode: to nearest, halves to even (127.5 -> 128).
    const double scaled = std::nearbyint(Component * 255.0);
    // Reduces by 2^32, which leaves the low byte unchanged but brings a huge value into the range
    // of int64_t, where the cast below is defined.
    const double clamped = std::fmod(scaled, 4294967296.0);
    return uint32_t(int64_t(clamped)) & 0xFFu;
}

// X goes in the lowest byte: (1, 0.5, 0) becomes 255 | 128 << 8, or 0x0080FF.
uint32_t PackColor3(double X, double Y, double Z) {
    return ColorComponentToByte(X) | ColorComponentToByte(Y) << 8 | ColorComponentToByte(Z) << 16;
}

// Bits 24 to 31 are ignored. A round trip lands on steps of 1/255, so 0.5 comes back as 128/255,
// about 0.502.
void UnpackColor3(uint32_t Packed, double& X, double& Y, double& Z) {
    X = double(Packed & 0xFF) / 255.0;
    Y = double((Packed >> 8) & 0xFF) / 255.0;
    Z = double((Packed >> 16) & 0xFF) / 255.0;
}

// X, Y and Z run the opposite way from PackColor3, with Z lowest and W on top: (1, 0.5, 0) with W
// 1 becomes 0xFFFF8000. The two packings can't be exchanged.
uint32_t PackColor4(double X, double Y, double Z, double W) {
    return ColorComponentToByte(W) << 24 | ColorComponentToByte(X) << 16 | ColorComponentToByte(Y) << 8 |
           ColorComponentToByte(Z);
}

void UnpackColor4(uint32_t Packed, double& X, double& Y, double& Z, double& W) {
    W = double((Packed >> 24) & 0xFF) / 255.0;
    X = double((Packed >> 16) & 0xFF) / 255.0;
    Y = double((Packed >> 8) & 0xFF) / 255.0;
    Z = double(Packed & 0xFF) / 255.0;
}

// Limits a stored count by the children that could be its items, so a damaged count can't drive a
// huge loop or allocation. With three matching children, a stored 1000 gives 3 and a stored -5
// gives 0. The result is a number of items, not a highest index: children 0 and 5 alone give at
// most 2.
int ReadBoundedCount(const TProjectFile& ProjectFile, TElementDocXML* Element, const QString& CountKey,
                     const QString& ItemPrefix, int Default) {
    if (!Element) return 0;
    int present = 0;
    for (const TElementDocXML* child : Element->Elements()) {
        const QString& name = child->Name();
        // A name equal to the bare prefix is no item; at least one character must follow it.
        if (name.size() <= ItemPrefix.size() || !name.startsWith(ItemPrefix, Qt::CaseInsensitive)) continue;
        bool digits = true;
        for (qsizetype i = ItemPrefix.size(); i < name.size() && digits; ++i)
            digits = name.at(i).isDigit();
        if (digits) ++present;
    }
    // Default replaces a missing count but is clamped as well, so it can't exceed the children
    // found.
    const qint64 stored = ProjectFile.ReadInteger(Element, CountKey, Default);
    return int(std::clamp<qint64>(stored, 0, present));
}

std::vector<TIndexedItem> PresentItems(const TProjectFile& ProjectFile, TElementDocXML* Element,
                                       const QString& CountKey, const QString& ItemPrefix) {
    // A missing count reads as 0 and so yields no items, even when numbered children exist.
    return Element ? PresentItems(Element, ItemPrefix, ProjectFile.ReadInteger(Element, CountKey, 0))
                   : std::vector<TIndexedItem>();
}

// Finds the items in one walk over the children instead of one lookup per index, so the cost
// follows the document's size and not the count. With count 3, children numbered 0, 2, 2 and 7
// yield 0 and the first 2: gaps are skipped, so callers must use Index and not the position in the
// vector. The element pointers refer to the tree passed in and own nothing.
std::vector<TIndexedItem> PresentItems(TElementDocXML* Element, const QString& ItemPrefix, qint64 count) {
    std::vector<TIndexedItem> items;
    if (!Element || count <= 0) return items;
    for (TElementDocXML* child : Element->Elements()) {
        const QString& name = child->Name();
        const qsizetype digits = name.size() - ItemPrefix.size();
        // Indices beyond 9 digits exceed any count an int can hold.
        if (digits < 1 || digits > 9 || !name.startsWith(ItemPrefix, Qt::CaseSensitive)) continue;
        // Accepts only the plain written form: "0" passes, but "01" is refused, so it can't stand
        // in for item 1.
        if (digits > 1 && name.at(ItemPrefix.size()) == QLatin1Char('0')) continue;
        int index = 0;
        bool plain = true;
        for (qsizetype i = ItemPrefix.size(); i < name.size() && plain; ++i) {
            const char16_t c = name.at(i).unicode();
            plain = c >= u'0' && c <= u'9';
            // At most nine digits keep this within int. A character that is no digit spoils the
            // value, but plain is then false, which ends the loop and discards the index.
            index = index * 10 + int(c - u'0');
        }
        if (plain && index < count) items.push_back({index, child});
    }
    // First of each index, in index order.
    std::stable_sort(items.begin(), items.end(),
                     [](const TIndexedItem& a, const TIndexedItem& b) { return a.Index < b.Index; });
    // unique compares neighbours only, so it needs the sort before it. Because that sort is
    // stable, the survivor of a duplicated index is the one that comes first in the document.
    items.erase(std::unique(items.begin(), items.end(),
                            [](const TIndexedItem& a, const TIndexedItem& b) { return a.Index == b.Index; }),
                items.end());
    return items;
}

// Index counts only the children whose name matches, from 0: the decrement sits behind the name
// test and is skipped for others. Returns nullptr when there are too few matches.
TElementDocXML* NthChildCI(TElementDocXML* Element, const QString& Name, int Index) {
    if (!Element || Index < 0) return nullptr;
    for (TElementDocXML* child : Element->Elements())
        if (EqualsIgnoringAsciiCase(child->Name(), Name) && Index-- == 0) return child;
    return nullptr;
}

void WriteKeyFrameToXML(TProjectFile& ProjectFile, TElementDocXML* Element, const TKeyFrame& KeyFrame) {
    const auto& v = KeyFrame.KeyFrameValue;
    for (int i = 0; i < int(kKeyFrameDoubleKeys.size()); ++i) {
        // "time" is not in the table because it is no entry of KeyFrameValue, so it is slipped in
        // just ahead of "lght1".
        if (i == kKeysBeforeTime) ProjectFile.WriteDouble(Element, QStringLiteral("time"), KeyFrame.time);
        ProjectFile.WriteDouble(Element, DoubleKeyNames()[size_t(i)],
                                v[kKeyFrameDoubleKeys[size_t(i)].value]);
    }
    ProjectFile.WriteDouble(Element, QStringLiteral("expos"), v[KeyFrameValueExposition]);
    WriteUInt32(ProjectFile, Element, QStringLiteral("shCol"),
                PackColor4(v[KeyFrameValueShadowColorX], v[KeyFrameValueShadowColorY],
                           v[KeyFrameValueShadowColorZ], v[KeyFrameValueShadowColorW]));
    ProjectFile.WriteInteger(
        Element, QStringLiteral("conCol"),
        PackColor3(v[KeyFrameValueConturColorX], v[KeyFrameValueConturColorY], v[KeyFrameValueConturColorZ]));
    ProjectFile.WriteInteger(
        Element, QStringLiteral("color"),
        PackColor3(v[KeyFrameValueColorX], v[KeyFrameValueColorY], v[KeyFrameValueColorZ]));
    ProjectFile.WriteInteger(
        Element, QStringLiteral("colorZ"),
        PackColor3(v[KeyFrameValueColorZX], v[KeyFrameValueColorZY], v[KeyFrameValueColorZZ]));
}

// Values go into a child per key frame, "KeyFrame0", "KeyFrame1" and so on, while the found
// position and scale go straight onto the layer element.
void WriteKeyFramesToXML(TProjectFile& ProjectFile, TElementDocXML* LayerElement,
                         const TKeyFrames& KeyFrames) {
    ProjectFile.WriteInteger(LayerElement, QStringLiteral("KeyFrameCount"), KeyFrames.Count());
    ProjectFile.WriteInteger(LayerElement, QStringLiteral("KeyFrameAnim"), int(KeyFrames.animation.mMode));
    const auto& easingKeys = EasingKeyNames();
    for (size_t i = 0; i < easingKeys.size(); ++i)
        ProjectFile.WriteInteger(LayerElement, easingKeys[i], int(KeyFrames.KeyFrameValue[i].mMode));
    for (int j = 0; j < KeyFrames.Count(); ++j) {
        const TKeyFrame& k = *KeyFrames.GetItems(j);
        WriteKeyFrameToXML(ProjectFile,
                           ProjectFile.AddElementXML(QStringLiteral("KeyFrame%1").arg(j), LayerElement), k);
        // These ten names carry no index, so their order among the layer's children is what links
        // them to a key frame: ReadNewPositionGroup takes the third "FNPos" for index 2. Write the
        // whole group for every key frame, even when nothing was found, or later groups would move
        // to the wrong one.
        ProjectFile.WriteBoolean(LayerElement, QStringLiteral("FNPos"), k.IsFoundNewPosition);
        ProjectFile.WriteDouble(LayerElement, QStringLiteral("NPos1"), k.NewPosition.Left);
        ProjectFile.WriteDouble(LayerElement, QStringLiteral("NPos2"), k.NewPosition.Top);
        ProjectFile.WriteDouble(LayerElement, QStringLiteral("NPos3"), k.NewPosition.Right);
        ProjectFile.WriteDouble(LayerElement, QStringLiteral("NPos4"), k.NewPosition.Bottom);
        ProjectFile.WriteInteger(LayerElement, QStringLiteral("NPosSW"), k.NewPositionScreenSize.X);
        ProjectFile.WriteInteger(LayerElement, QStringLiteral("NPosSH"), k.NewPositionScreenSize.Y);
        ProjectFile.WriteBoolean(LayerElement, QStringLiteral("FNScale"), k.IsFoundNewScale);
        ProjectFile.WriteDouble(LayerElement, QStringLiteral("FNSclX"), k.NewScale.X);
        ProjectFile.WriteDouble(LayerElement, QStringLiteral("FNSclY"), k.NewScale.Y);
    }
}

void ReadKeyFrameEasings(const TProjectFile& ProjectFile, TElementDocXML* LayerElement,
                         TKeyFrames& KeyFrames) {
    // Read first because it is the fallback for every per-value mode below: a layer that stores
    // only "KeyFrameAnim" gets that mode throughout, and one that stores neither gets
    // em_SineInOut.
    const TRynEasingMode mode =
        ReadEasing(ProjectFile, LayerElement, QStringLiteral("KeyFrameAnim"), em_SineInOut);
    KeyFrames.animation.mMode = mode;
    const auto& easingKeys = EasingKeyNames();
    for (size_t i = 0; i < easingKeys.size(); ++i)
        KeyFrames.KeyFrameValue[i].mMode = ReadEasing(ProjectFile, LayerElement, easingKeys[i], mode);
}

// Each missing double key leaves its value as it was. KeyFrame.time is not touched here; setting
// it is left to the caller.
void ReadKeyFrameFromXML(const TProjectFile& ProjectFile, TElementDocXML* Element, TKeyFrame& KeyFrame) {
    auto& v = KeyFrame.KeyFrameValue;
    const auto read = [&](size_t i) {
        const TKeyFrameValues value = kKeyFrameDoubleKeys[i].value;
        v[value] = ProjectFile.ReadDouble(Element, DoubleKeyNames()[i], v[value]);
    };
    // Splits the table so that "co" is read just before "coX" and "coY"; it must stay the position
    // of "coX".
    const size_t contourX = 15; // coX
    for (size_t i = 0; i < contourX; ++i)
        read(i);
    // A single "co" sets both directions, and the separate keys then override it: "co" 2 with only
    // "coY" 5 gives X 2 and Y 5. With none of the three stored, Y takes X's current value.
    const double contour = ProjectFile.ReadDouble(Element, QStringLiteral("co"), v[KeyFrameValueConturX]);
    v[KeyFrameValueConturX] = v[KeyFrameValueConturY] = contour;
    for (size_t i = contourX; i < kKeyFrameDoubleKeys.size(); ++i)
        read(i);
    v[KeyFrameValueExposition] =
        ProjectFile.ReadDouble(Element, QStringLiteral("expos"), v[KeyFrameValueExposition]);
    // A missing colour keeps the values exactly (a packed default would round them).
    constexpr qint64 kMissing = std::numeric_limits<qint64>::min();
    // The sentinel lies outside the 32-bit range, so no packed colour can equal it. The output is
    // overwritten even for a missing key, so it may be used only when this returns true.
    const auto packed = [&](const char* key, uint32_t& out) {
        const qint64 stored = ProjectFile.ReadInteger(Element, Key(key), kMissing);
        out = uint32_t(quint64(stored) & 0xFFFFFFFFu);
        return stored != kMissing;
    };
    uint32_t c = 0;
    if (packed("shCol", c))
        UnpackColor4(c, v[KeyFrameValueShadowColorX], v[KeyFrameValueShadowColorY],
                     v[KeyFrameValueShadowColorZ], v[KeyFrameValueShadowColorW]);
    if (packed("conCol", c))
        UnpackColor3(c, v[KeyFrameValueConturColorX], v[KeyFrameValueConturColorY],
                     v[KeyFrameValueConturColorZ]);
    if (packed("color", c))
        UnpackColor3(c, v[KeyFrameValueColorX], v[KeyFrameValueColorY], v[KeyFrameValueColorZ]);
    // Older documents have one colour: the second starts equal to it.
    if (packed("colorZ", c))
        UnpackColor3(c, v[KeyFrameValueColorZX], v[KeyFrameValueColorZY], v[KeyFrameValueColorZZ]);
    else {
        // Runs after "color" was handled, so the copy takes the colour just read, or the kept one
        // if that was missing too.
        v[KeyFrameValueColorZX] = v[KeyFrameValueColorX];
        v[KeyFrameValueColorZY] = v[KeyFrameValueColorY];
        v[KeyFrameValueColorZZ] = v[KeyFrameValueColorZ];
    }
}

// Reads one key frame's group from the names repeated on the layer element. Each name is counted
// separately, and a missing copy, or a negative Index, leaves the field at its present value.
void ReadNewPositionGroup(const TProjectFile& ProjectFile, TElementDocXML* LayerElement, int Index,
                          TKeyFrame& KeyFrame) {
    // The numbers passed to the readers below are positions in this array, so its order and those
    // calls must change together.
    static const std::array<QString, 10> keys{QStringLiteral("FNPos"),  QStringLiteral("NPos1"),
                                              QStringLiteral("NPos2"),  QStringLiteral("NPos3"),
                                              QStringLiteral("NPos4"),  QStringLiteral("NPosSW"),
                                              QStringLiteral("NPosSH"), QStringLiteral("FNScale"),
                                              QStringLiteral("FNSclX"), QStringLiteral("FNSclY")};
    // The typed readers look at the first child of a name; the Index-th copy
    // is handed to them as the one child of a stand-in element.
    TElementDocXML holder;
    // One child serves all ten reads: it is renamed and refilled each time, so what the lambda
    // returns must be used before its next call.
    TElementDocXML* copy = holder.AddElement(QString());
    TElementDocXML empty;
    const auto value = [&](size_t key) -> TElementDocXML* {
        const TElementDocXML* e = NthChildCI(LayerElement, keys[key], Index);
        // An element without children makes the typed reader fall back to the default it was
        // given.
        if (!e) return &empty;
        copy->SetName(keys[key]);
        copy->SetText(e->Text());
        return &holder;
    };
    const auto real = [&](size_t key, float def) {
        // The default is a float widened to double and narrowed back, which is exact, so a missing
        // value stays unchanged to the bit.
        return float(ProjectFile.ReadDouble(value(key), keys[key], def));
    };
    const auto whole = [&](size_t key, int def) {
        return int(ProjectFile.ReadInteger(value(key), keys[key], def));
    };
    KeyFrame.IsFoundNewPosition = ProjectFile.ReadBoolean(value(0), keys[0], KeyFrame.IsFoundNewPosition);
    KeyFrame.NewPosition.Left = real(1, KeyFrame.NewPosition.Left);
    KeyFrame.NewPosition.Top = real(2, KeyFrame.NewPosition.Top);
    KeyFrame.NewPosition.Right = real(3, KeyFrame.NewPosition.Right);
    KeyFrame.NewPosition.Bottom = real(4, KeyFrame.NewPosition.Bottom);
    KeyFrame.NewPositionScreenSize.X = whole(5, KeyFrame.NewPositionScreenSize.X);
    KeyFrame.NewPositionScreenSize.Y = whole(6, KeyFrame.NewPositionScreenSize.Y);
    KeyFrame.IsFoundNewScale = ProjectFile.ReadBoolean(value(7), keys[7], KeyFrame.IsFoundNewScale);
    KeyFrame.NewScale.X = real(8, KeyFrame.NewScale.X);
    KeyFrame.NewScale.Y = real(9, KeyFrame.NewScale.Y);
}
