#pragma once
// The nine classic photo effects of a picture layer and their container.
//
// A photo's picture source keeps its effects as one settings string; to build
// the texture it makes a TEffectsManager, loads the string, asks IsActive,
// calls Prepare with the size of the picture and then OnPaint on it (after the
// colour correction and before the frame). The effects always paint in the
// manager's list order. Not shared between threads: every use makes its own.

#include "EffectKernels.h"
#include "TBitmap32.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TProjectFile;
class TElementDocXML;

// The escaping of the settings strings of effects, colour correction and
// frames: every "<" becomes "&#EM60;", then every ">" "&#EM62;".
QString EscapeSettingsString(const QString& xml);
QString UnescapeSettingsString(const QString& str);

// The settings strings of effects, colour correction and frames: a document
// with the root "Settings", escaped as above. Saving hands the root to Write
// and keeps what was written when it throws. Loading does nothing for an empty
// string; otherwise it undoes the escapes and hands the document's root to
// Read; any exception is swallowed (what was read so far stays).
using TSettingsXMLProc = std::function<void(TProjectFile& XML, TElementDocXML* Root)>;
QString SaveSettingsString(const TSettingsXMLProc& Write);
void LoadSettingsString(const QString& Str, const TSettingsXMLProc& Read);

// The stored values of one effect, visited in their writing order by the one
// routine that saves, loads and copies them (TImageEffect::VisitValues).
class TEffectValues {
public:
    virtual ~TEffectValues() = default;
    // An Integer; ReadDefault is what loading gives for a missing key (pass
    // the field itself for "the current value").
    virtual void Int(const char* Key, int& Field, int ReadDefault) = 0;
    virtual void Bool(const char* Key, bool& Field, bool ReadDefault) = 0;
    // A mask picture of the shipped folder Folder ("Resources/OldPhoto/"):
    // stored as its file name without folder and extension; read back, a
    // one-character name becomes that picture's path in Folder and a longer
    // one stays a bare name that no mask load accepts.
    virtual void MaskFile(const char* Key, QString& Field, const QString& Folder) = 0;
};

class TImageEffect {
public:
    virtual ~TImageEffect() = default;
    TImageEffect(const TImageEffect&) = delete;
    TImageEffect& operator=(const TImageEffect&) = delete;

    // The class name, also the element name of the effect in the settings.
    virtual const char* ClassName() const = 0;
    // Takes the values of an effect of the same class; none clears the values.
    // Neither Name nor Enabled is copied.
    virtual void CopyFrom(const TImageEffect* Effect);
    // Turns the values into pixel work for a picture of ImageSize.
    virtual void Init(TPoint ImageSize) = 0;
    // Every value to its default, Enabled false.
    virtual void ClearValues();
    virtual void OnPaint32(TBitmap32& Bitmap) = 0;
    // The element named after the class under RootElement, with "E" and then
    // the effect's values; reading takes the first such element, and a missing
    // element or key gives the key's read default.
    virtual void SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const;
    virtual void LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement);

    QString Name = QStringLiteral("Unkown");
    bool Enabled = false;

protected:
    TImageEffect() = default;
    // Hands every stored value (all but "E") to Values, in writing order.
    virtual void VisitValues(TEffectValues& Values) { (void)Values; }
    // After loading or copying: what depends on the values is rebuilt.
    virtual void ValuesChanged() {}
};

struct TBCSValues {
    int Brightness = 0;
    int Contrast = 0;
    int Saturation = 0;
};

class TBCSEffect : public TImageEffect {
public:
    TBCSEffect();
    const char* ClassName() const override { return "TBCSEffect"; }
    void Init(TPoint) override {}
    void ClearValues() override;
    void OnPaint32(TBitmap32& Bitmap) override;

    const TBCSValues& Values() const { return FValues; }
    // Stores the values and rebuilds the tables.
    void SetValues(const TBCSValues& v);
    bool AutoValues() const { return FAutoValues; }
    void SetAutoValues(bool v) { FAutoValues = v; }

    TBCSCorrectLut FLut;
    TBCSValues FValues;
    bool FAutoValues = false;

protected:
    void VisitValues(TEffectValues& Values) override;
    // Writes the values through SetValues, so that the tables are rebuilt.
    void ValuesChanged() override { SetValues(FValues); }
};

class THSLEffect : public TImageEffect {
public:
    THSLEffect();
    const char* ClassName() const override { return "THSLEffect"; }
    void Init(TPoint) override {}
    void ClearValues() override;
    void OnPaint32(TBitmap32& Bitmap) override;

    // The three shifts the dialog sets (0 leaves the picture alone).
    int Hue() const { return FH; }
    void SetHue(int v) { FH = v; }
    int Saturation() const { return FS; }
    void SetSaturation(int v) { FS = v; }
    int Lightness() const { return FL; }
    void SetLightness(int v) { FL = v; }

    int FH = 0, FS = 0, FL = 0;

protected:
    void VisitValues(TEffectValues& Values) override;
};

class TBlurEffect : public TImageEffect {
public:
    TBlurEffect();
    const char* ClassName() const override { return "TBlurEffect"; }
    void Init(TPoint ImageSize) override;
    void ClearValues() override;
    void OnPaint32(TBitmap32& Bitmap) override;

    // Strength in percent of a tenth of the picture's mean side; Init turns
    // it into BlurRadius.
    int BlurValue() const { return FBlurValue; }
    void SetBlurValue(int v) { FBlurValue = v; }

    int BlurRadius = 10;
    int FBlurValue = 20;

protected:
    void VisitValues(TEffectValues& Values) override;
};

class TGrayScaleEffect : public TImageEffect {
public:
    TGrayScaleEffect();
    const char* ClassName() const override { return "TGrayScaleEffect"; }
    void Init(TPoint) override {}
    void OnPaint32(TBitmap32& Bitmap) override;
};

class TOldPhotoEffect : public TImageEffect {
public:
    TOldPhotoEffect();
    const char* ClassName() const override { return "TOldPhotoEffect"; }
    void Init(TPoint ImageSize) override;
    void ClearValues() override;
    void OnPaint32(TBitmap32& Bitmap) override;

    // The mask picture: a path in Resources/OldPhoto/ (stored by its bare name).
    const QString& MaskFile() const { return FMaskFile; }
    void SetMaskFile(const QString& v) { FMaskFile = v; }

    QString FMaskFile = QStringLiteral("0");
    std::unique_ptr<TBitmap32> Mask;

protected:
    void VisitValues(TEffectValues& Values) override;
};

class TVignetteEffect : public TImageEffect {
public:
    TVignetteEffect();
    const char* ClassName() const override { return "TVignetteEffect"; }
    void Init(TPoint ImageSize) override;
    void ClearValues() override;
    void OnPaint32(TBitmap32& Bitmap) override;

    // The mask picture: a path in Resources/Vignette/ (stored by its bare name).
    const QString& MaskFile() const { return FMaskFile; }
    void SetMaskFile(const QString& v) { FMaskFile = v; }
    // Darkness of the vignette, 0 … 255.
    int Opacity() const { return FOpacity; }
    void SetOpacity(int v) { FOpacity = v; }
    // Size of the mask in percent; 100 fits the picture, and 80 and 120 both
    // push its edge out by the same margin.
    int Scale() const { return FScale; }
    void SetScale(int v) { FScale = v; }

    QString FMaskFile = QStringLiteral("0");
    std::unique_ptr<TBitmap32> Mask;
    int FOpacity = 255;
    int FScale = 100;

protected:
    void VisitValues(TEffectValues& Values) override;
};

class TPixelizedEffect : public TImageEffect {
public:
    TPixelizedEffect();
    const char* ClassName() const override { return "TPixelizedEffect"; }
    void Init(TPoint ImageSize) override;
    void ClearValues() override;
    void OnPaint32(TBitmap32& Bitmap) override;

    // Blocks across the picture's mean side; Init turns it into Px, Py.
    int BlocksCount() const { return FBlocksCount; }
    void SetBlocksCount(int v) { FBlocksCount = v; }

    int Px = 20, Py = 20;
    int FBlocksCount = 40;

protected:
    void VisitValues(TEffectValues& Values) override;
};

class TMosaicEffect : public TImageEffect {
public:
    TMosaicEffect();
    const char* ClassName() const override { return "TMosaicEffect"; }
    void Init(TPoint) override {}
    void ClearValues() override;
    void OnPaint32(TBitmap32& Bitmap) override;

    // Cell shape: 0 rhombus, 1 square, 2 polygon.
    int TypeCell() const { return FTypeCell; }
    void SetTypeCell(int v) { FTypeCell = v; }
    // Width of the lines between cells, in 4000ths of the picture's mean side.
    int LineWidth() const { return FLineWidth; }
    void SetLineWidth(int v) { FLineWidth = v; }
    // Number of cells; 20 or fewer paints nothing.
    int CountElements() const { return FCountElements; }
    void SetCountElements(int v) { FCountElements = v; }

    int FTypeCell = 2;
    int FLineWidth = 10;
    int FCountElements = 1000;

protected:
    void VisitValues(TEffectValues& Values) override;
};

class TNegativeEffect : public TImageEffect {
public:
    TNegativeEffect();
    const char* ClassName() const override { return "TNegativeEffect"; }
    void Init(TPoint) override {}
    void OnPaint32(TBitmap32& Bitmap) override;
};

class TEffectsManager {
public:
    // One effect of each kind, in painting order: BCS, HSL, blur, grey scale,
    // old photo, vignette, pixelation, mosaic, negative.
    TEffectsManager();
    ~TEffectsManager();
    TEffectsManager(const TEffectsManager&) = delete;
    TEffectsManager& operator=(const TEffectsManager&) = delete;

    bool IsActive() const;
    int EffectsCount() const { return int(FEffects.size()); }
    TImageEffect* GetEffect(int i) const;
    // Position of the first effect of that exact class name, or -1.
    int FindEffect(const QString& ClassName) const;
    TImageEffect* FindEffectByName(const QString& ClassName) const;

    // Init of every effect; false for a size below 1 or an empty list.
    bool Prepare(TPoint ImageSize);
    // OnPaint32 of every enabled effect; true when at least one ran.
    bool OnPaint(TBitmap32& Bitmap32);
    void Clear();
    void ClearEffectsValues();
    // Takes the source's values, switches and order; none disables every effect.
    void CopyFrom(const TEffectsManager* Manager);

    void SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const;
    void LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement);
    QString SaveToString() const;
    void LoadFromString(const QString& Str);

    std::vector<std::unique_ptr<TImageEffect>> FEffects;
};
