#pragma once
// The selection layers of the picture views: a picture layer that turns by an
// angle and shows a selection frame with corner markers (the watermark
// editor's logos and captions derive from it), and the sizing band that draws
// the program's marker picture at its handles and lets clicks through where
// the selected picture is transparent (watermark, pan-and-zoom and crop
// editors).

#include "TLayers.h"

// A movable picture layer that can be turned and selected. It answers hits on
// its opaque pixels only.
class TQzBitmapLayer : public TBitmapLayer {
public:
    TQzBitmapLayer();
    ~TQzBitmapLayer() override;

    bool Selected() const { return FSelected; }
    // Shows or hides the selection frame; the cursor becomes the four-way
    // sizing cursor while selected.
    void SetSelected(bool value);
    // Drawn at the four corners of a selected layer (empty when the program
    // folder has no Resources/Images/Marker2.png).
    const TBitmap32& Marker() const { return *FMarker; }
    int Angle() const { return FAngle; }
    // Takes effect at the next RepaintBitmap.
    void SetAngle(int value) { FAngle = value; }

    // Sizes the derived layers keep between repaints, and the scale of the
    // location against the picture.
    int OldOriginalW = 0, OldOriginalH = 0, OldW = 0, OldH = 0;
    double Sx = 1.0, Sy = 1.0;

    // Turns the picture by Angle degrees into a picture just large enough
    // for it (transparent around) and keeps the layer centred where it was,
    // sized by Sx and Sy. Derived layers rebuild their picture first.
    virtual void RepaintBitmap();
    // Takes the settings of another layer of its kind; nothing here.
    virtual void CopyFrom(TQzBitmapLayer* Layer, bool ToClipboard);

    void Paint(TBitmap32& Buffer) override;

private:
    bool FSelected = false;
    std::unique_ptr<TBitmap32> FMarker;
    int FAngle = 0;
};

// The sizing band with the program's marker at its handles.
class TQzRubberbandLayer : public TRubberbandLayer {
public:
    TQzRubberbandLayer();
    ~TQzRubberbandLayer() override;

    // Drawn at the handles (empty when Resources/Marker1.png is missing: the
    // band then paints as the plain band). A derived band may load another.
    TBitmap32& Marker() { return *FMarker; }
    const TBitmap32& Marker() const { return *FMarker; }
    bool Draging() const { return IsDragging(); }

    void Paint(TBitmap32& Buffer) override;

protected:
    // In the move area a click belongs to the band only where the selected
    // layer is itself hit and no layer between the two is: elsewhere it
    // reaches the layers below (a logo's transparent corner over another).
    bool DoHitTest(int X, int Y) override;

private:
    std::unique_ptr<TBitmap32> FMarker;
};

// Loads a marker picture of the program folder (relative name); an unreadable
// or missing file leaves the bitmap empty.
void LoadMarkerPicture(TBitmap32& Marker, const QString& RelativeName);
