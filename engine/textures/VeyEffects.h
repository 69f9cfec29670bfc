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

#include <memory>
#include <vector>

class TProjectFile;
class TElementDocXML;

// The escaping of the settings strings of effects, colour correction and
// frames: every "<" becomes "&#EM60;", then every ">" "&#EM62;".
QString EscapeSettingsString(const QString& xml);
QString UnescapeSettingsString(const QString& str);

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
    virtual void SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const = 0;
    virtual void LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) = 0;

    QString Name = QStringLiteral("Unkown");
    bool Enabled = false;

protected:
    TImageEffect() = default;
    // The element of this effect under RootElement with "E" written; and the
    // first such element for reading (nullptr when missing).
    TElementDocXML* SaveBase(TProjectFile& XML, TElementDocXML* RootElement) const;
    TElementDocXML* LoadBase(TProjectFile& XML, TElementDocXML* RootElement);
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
    void CopyFrom(const TImageEffect* Effect) override;
    void Init(TPoint) override {}
    void ClearValues() override;
    void OnPaint32(TBitmap32& Bitmap) override;
    void SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const override;
    void LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) override;

    const TBCSValues& Values() const { return FValues; }
    // Stores the values and rebuilds the tables.
    void SetValues(const TBCSValues& v);
    bool AutoValues() const { return FAutoValues; }
    void SetAutoValues(bool v) { FAutoValues = v; }

    TBCSCorrectLut FLut;
    TBCSValues FValues;
    bool FAutoValues = false;
};

class THSLEffect : public TImageEffect {
public:
    THSLEffect();
    const char* ClassName() const override { return "THSLEffect"; }
    void CopyFrom(const TImageEffect* Effect) override;
    void Init(TPoint) override {}
    void ClearValues() override;
    void OnPaint32(TBitmap32& Bitmap) override;
    void SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const override;
    void LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) override;

    int FH = 0, FS = 0, FL = 0;  // Hue, Saturation, Lightness
};

class TBlurEffect : public TImageEffect {
public:
    TBlurEffect();
    const char* ClassName() const override { return "TBlurEffect"; }
    void CopyFrom(const TImageEffect* Effect) override;
    void Init(TPoint ImageSize) override;
    void ClearValues() override;
    void OnPaint32(TBitmap32& Bitmap) override;
    void SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const override;
    void LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) override;

    int BlurRadius = 10;
    int FBlurValue = 20;  // BlurValue
};

class TGrayScaleEffect : public TImageEffect {
public:
    TGrayScaleEffect();
    const char* ClassName() const override { return "TGrayScaleEffect"; }
    void Init(TPoint) override {}
    void OnPaint32(TBitmap32& Bitmap) override;
    void SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const override;
    void LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) override;
};

class TOldPhotoEffect : public TImageEffect {
public:
    TOldPhotoEffect();
    const char* ClassName() const override { return "TOldPhotoEffect"; }
    void CopyFrom(const TImageEffect* Effect) override;
    void Init(TPoint ImageSize) override;
    void ClearValues() override;
    void OnPaint32(TBitmap32& Bitmap) override;
    void SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const override;
    void LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) override;

    QString FMaskFile = QStringLiteral("0");  // MaskFile
    std::unique_ptr<TBitmap32> Mask;
};

class TVignetteEffect : public TImageEffect {
public:
    TVignetteEffect();
    const char* ClassName() const override { return "TVignetteEffect"; }
    void CopyFrom(const TImageEffect* Effect) override;
    void Init(TPoint ImageSize) override;
    void ClearValues() override;
    void OnPaint32(TBitmap32& Bitmap) override;
    void SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const override;
    void LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) override;

    QString FMaskFile = QStringLiteral("0");  // MaskFile
    std::unique_ptr<TBitmap32> Mask;
    int FOpacity = 255;  // Opacity
    int FScale = 100;    // Scale
};

class TPixelizedEffect : public TImageEffect {
public:
    TPixelizedEffect();
    const char* ClassName() const override { return "TPixelizedEffect"; }
    void CopyFrom(const TImageEffect* Effect) override;
    void Init(TPoint ImageSize) override;
    void ClearValues() override;
    void OnPaint32(TBitmap32& Bitmap) override;
    void SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const override;
    void LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) override;

    int Px = 20, Py = 20;
    int FBlocksCount = 40;  // BlocksCount
};

class TMosaicEffect : public TImageEffect {
public:
    TMosaicEffect();
    const char* ClassName() const override { return "TMosaicEffect"; }
    void CopyFrom(const TImageEffect* Effect) override;
    void Init(TPoint) override {}
    void ClearValues() override;
    void OnPaint32(TBitmap32& Bitmap) override;
    void SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const override;
    void LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) override;

    int FTypeCell = 2;          // TypeCell: 0 rhombus, 1 square, 2 polygon
    int FLineWidth = 10;        // LineWidth
    int FCountElements = 1000;  // CountElements
};

class TNegativeEffect : public TImageEffect {
public:
    TNegativeEffect();
    const char* ClassName() const override { return "TNegativeEffect"; }
    void Init(TPoint) override {}
    void OnPaint32(TBitmap32& Bitmap) override;
    void SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const override;
    void LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) override;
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
