#pragma once
// Flat shapes filled with the layer's picture or colour: rounded rectangle,
// triangle, ellipse and star. Each builds only its outline around the layer
// origin; border, shadow, reflection, show and hide come from the picture
// layer. radius1..3 and numPoints serve as the shape's parameters.

#include "LayerImage.h"

class TLayerShape : public TLayerImage {
public:
    void createGeometry(bool aFirstLoad) override;
    // The outline in layer units with texture shares (0..1) of the shape's
    // extent in texCoord; createGeometry scales them to the textures.
    virtual TCustomVertexArray outline() const = 0;

protected:
    TLayerShape();
};

class TLayerRectangle : public TLayerShape {
public:
    TLayerRectangle();
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerRectangle>(); }
    TCustomVertexArray outline() const override;
};

class TLayerTriangle : public TLayerShape {
public:
    TLayerTriangle();
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerTriangle>(); }
    TCustomVertexArray outline() const override;
};

class TLayerEllipce : public TLayerShape {
public:
    TLayerEllipce();
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerEllipce>(); }
    TCustomVertexArray outline() const override;
};

class TLayerStar : public TLayerShape {
public:
    TLayerStar();
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerStar>(); }
    TCustomVertexArray outline() const override;
};
