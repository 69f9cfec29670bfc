#pragma once
// The drawing routines of the transition families, one per family, entered
// in the frame's family table (SlideAnimationFrame.cpp). Each runs inside a
// frame on GPU context 0, after the frame has worked out the progress, the
// two slides (either may be none), the mesh and the render textures, and
// leaves the frame's result in f.result.

class TSlidesAnimation;
struct TTransitionFrame;

using TFamilyDraw = void (*)(TSlidesAnimation& sa, TTransitionFrame& f);

// Both slides' geometry rebuilt with their fade alpha, then both drawn.
void DrawFadeBySlideAlpha(TSlidesAnimation& sa, TTransitionFrame& f);
// The two slides in render textures, mixed by the texture combiner.
void DrawCrossFade(TSlidesAnimation& sa, TTransitionFrame& f);
// The outgoing slide rolls or turns away through the roll mesh.
void DrawRollAndPage(TSlidesAnimation& sa, TTransitionFrame& f);
// The outgoing slide bursts apart over the incoming one.
void DrawExplosionOut(TSlidesAnimation& sa, TTransitionFrame& f);
// The incoming slide assembles over the outgoing one.
void DrawExplosionIn(TSlidesAnimation& sa, TTransitionFrame& f);

// Direct draws under a model-view transform, without render textures.
void DrawSqueeze(TSlidesAnimation& sa, TTransitionFrame& f);
void DrawSlide(TSlidesAnimation& sa, TTransitionFrame& f);
void DrawFlip3D(TSlidesAnimation& sa, TTransitionFrame& f);
void DrawDrum(TSlidesAnimation& sa, TTransitionFrame& f);
void DrawMove3D(TSlidesAnimation& sa, TTransitionFrame& f);
// The outgoing slide plays its own transition slide.
void DrawTransitionSlide(TSlidesAnimation& sa, TTransitionFrame& f);

// Sweeps and partitions through the full-screen quad (SweepTransitions.cpp).
void DrawRadar(TSlidesAnimation& sa, TTransitionFrame& f);
void DrawPartitionSwap(TSlidesAnimation& sa, TTransitionFrame& f);
void DrawPartitionSlide(TSlidesAnimation& sa, TTransitionFrame& f);
void DrawHalfTurn(TSlidesAnimation& sa, TTransitionFrame& f);
void DrawDirectionalBlur(TSlidesAnimation& sa, TTransitionFrame& f);

// Strokes and masks (BrushMaskTransitions.cpp). The mask families draw the
// slide plainly while their mask is missing or not yet on the GPU.
void DrawBrush(TSlidesAnimation& sa, TTransitionFrame& f);
void DrawGradientMask(TSlidesAnimation& sa, TTransitionFrame& f);
void DrawVideoMask(TSlidesAnimation& sa, TTransitionFrame& f);

// Pages, segments and the mesh families (SheetTransitions.cpp).
void DrawBook(TSlidesAnimation& sa, TTransitionFrame& f);
void DrawSegments(TSlidesAnimation& sa, TTransitionFrame& f);
void DrawGeometryWipe(TSlidesAnimation& sa, TTransitionFrame& f);
void DrawBlur(TSlidesAnimation& sa, TTransitionFrame& f);
void DrawTurn(TSlidesAnimation& sa, TTransitionFrame& f);
void DrawWave(TSlidesAnimation& sa, TTransitionFrame& f);
