#pragma once
// The fill data of the shape layers (rectangle, triangle, ellipse, star and
// the picture-cut shape), shared by the shape page and its commands.

class TBackgroundData;
class TLayer;

// The layer's fill, nullptr for other kinds.
TBackgroundData* ShapeFillOf(TLayer* Layer);
// Rebuilds the shape's texture from its fill (the old one released).
void RebuildShapeTexture(TLayer* Layer);
