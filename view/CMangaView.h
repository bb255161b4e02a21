// CMangaView: one document window's view of its document: the document
// bound to the window area, the view geometry, the window-sized buffers the
// renderers draw into, the rotated and mirrored conversions, scrolling, and
// the presentation of the finished frame to the window. Window-message
// thread only.
#pragma once

#include "engine/CMangaVectorBase.h"
#include "engine/EngineSeams.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"
#include "image/NRECT.h"
#include "image/ScaledTileBlt.h"
#include "image/class_array2.h"
#include "platform_qt/CImageView.h"
#include "view/CComposedTileCache.h"
#include "view/CMangaViewInfo.h"
#include "view/GridLines.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tesk {
namespace view_internal {
struct TPieceSlot;
}

struct TComposePass;
struct TLevelChoice;

class CMangaView : public CMangaViewBase {
public:
  // No document, zoom 1, client 1 x 1, a full redraw pending.
  CMangaView();
  ~CMangaView() override;
  CMangaView(const CMangaView&) = delete;
  CMangaView& operator=(const CMangaView&) = delete;

  CMangaEngine* GetEngine() const override { return engine_; }
  // The document shown (not owned); the caller invalidates and redraws.
  void AttachEngine(CMangaEngine* engine) {
    engine_ = engine;
    DropPages();
    marginKept_.reset();
  }
  void SetEngine(CMangaEngine* engine) { AttachEngine(engine); }

  int GetClientWidth() const { return clientWidth_; }
  int GetClientHeight() const { return clientHeight_; }
  // The next draw renders everything.
  void ForceFullRedraw();
  // The whole view drawn once with the layer at index emphasised as the
  // current layer is by the emphasis setting (the layer alone, the others
  // faint); the next draw shows the document as it is. Nothing for an
  // index outside the stack.
  void DrawLayerEmphasis(platform::TWindowHandle window, int layer);

  CMangaViewInfo& GetInfo() { return *info_; }
  const CMangaViewInfo& GetInfo() const { return *info_; }

  // Canvas and window points through zoom, scroll, rotation and mirror.
  void CanvasToWindow(double cx, double cy, double* wx, double* wy) const;
  void WindowToCanvas(double wx, double wy, double* cx, double* cy) const;
  void WindowCenterToCanvas(double* cx, double* cy) const;
  // Scrolls so that the canvas point lies at the window centre.
  void ScrollToCanvasPoint(double cx, double cy);
  void CenterCanvas() override;
  // Scrolls so that the canvas point lies under the window point (zoom at the pointer).
  void ScrollCanvasPointToWindowPoint(double cx, double cy, int wx, int wy);

  // flag1: re-render the vector display caches (of `layer`, or all for -1);
  // flag2: lay out for the margin buffer. In the un-centred mode the visible
  // part of the zoomed canvas is found and the visible images sized to it.
  void Invalidate(int flag1, int flag2, int layer) override;
  // Renders the document into the back buffer (fullDetail: vectors, object
  // frames and a filtered rotation; scrolling: a hand-tool drag, rendered
  // with a margin that small scrolls only shift; refreshMargin: render the
  // margin anew) and presents it (CMangaView_draw.cpp).
  void Draw(platform::TWindowHandle window, int fullDetail, int scrolling, int refreshMargin) override;
  // Composes again only the canvas rectangle (after a full Draw at the same
  // geometry) and shows that part of the window.
  void DrawRect(platform::TWindowHandle window, int x, int y, int w, int h) override;
  // The whole document reduced by scale onto white in output (already sized):
  // layers, groups and masks, no view state (CMangaView_render.cpp).
  void RenderToImage(CImage32* output, double scale);

  // --- View commands (CMangaView_commands.cpp) ---
  // Each keeps the canvas point the user looks at in place and redraws.
  void ZoomIn(platform::TWindowHandle target);
  void ZoomOut(platform::TWindowHandle target);
  void ZoomInAt(platform::TWindowHandle target, int x, int y);
  void ZoomOutAt(platform::TWindowHandle target, int x, int y);
  // A step of a zoom drag, in or out, as ZoomInAt / ZoomOutAt; in the centred
  // mode the frame is the quick one from the cached tiles, and the drag's end
  // draws the view whole.
  void ZoomDragStep(platform::TWindowHandle target, int x, int y, bool in);
  void ZoomTo(platform::TWindowHandle target, double zoom);
  void SetRotation(platform::TWindowHandle target, double angle, bool smooth, bool full);
  void RotateBy(platform::TWindowHandle target, double delta, bool smooth);
  void ResetRotation(platform::TWindowHandle target);
  void FlipHorizontal(platform::TWindowHandle target);
  // The canvas point to the window centre, then Invalidate and Draw; full =
  // false draws quickly (vector caches kept, no fine detail).
  void ScrollToAndDraw(platform::TWindowHandle target, double cx, double cy, bool full = true);
  // The canvas point under the window point, everything invalidated, a full draw.
  void ScrollPointToWindowAndDraw(platform::TWindowHandle target, double cx, double cy, int wx, int wy);

  // --- Vector display caches (CMangaView_vector.cpp) ---
  // DrawVectorLayerCache for every layer, or only layerIndex when it is not -1.
  void RefreshVectorCaches(bool scrolling, int layerIndex);
  // Rasterises a visible vector layer's objects into its cache for this view.
  void DrawVectorLayerCache(int layerIndex, bool scrolling);

  // Bytes held by the view's frame images and previews.
  std::int64_t GetMemoryUsage() const;

  // The scroll-bar binding overrides these; empty here.
  virtual void UpdateScrollRange() {}
  virtual void UpdateScrollPos() {}
  virtual void ScrollFromBars() {}

  // --- Presentation and buffers (CMangaView_present.cpp) ---
  // The presented frame into the window at the blit position, shown from the
  // buffer's own memory (no copy per frame).
  void BlitBackBuffer(platform::TWindowHandle window);
  // The back buffer, rotated or mirrored into the rotated buffer when the
  // view is (filtered when smooth, the setting asks for it and the angle is
  // off a right angle), into the window; the overlay copy follows when the
  // brush cursor is shown.
  void PresentFrame(platform::TWindowHandle window, bool smooth);
  // The margin render moved by the scroll since it was made, into the window.
  void PresentScrolledFrame(platform::TWindowHandle window);
  // The presented frame copied into the overlay buffer.
  void RefreshOverlayBuffer();
  // The angle (radians) is neither 0 nor within 0.1 degree of a right angle.
  static bool IsOffRightAngle(double angle);
  // Sizes every window-sized buffer for a window area of w x h.
  void ResizeBuffers(int w, int h);
  // ResizeBuffers, Invalidate and the scroll range, for a new window area.
  void SetClientSize(int w, int h);
  // The frame that presentation shows: the rotated buffer in the un-centred
  // mode while rotated or mirrored, else the back buffer.
  const CImageView& PresentedFrame() const;

  // Buffers (owned). The back buffer holds the unrotated picture; in the
  // un-centred mode while rotated or mirrored it is a square over the window
  // diagonal, which the rotated buffer (the window's size) shows turned.
  std::unique_ptr<CImageView> backBuffer;
  std::unique_ptr<CImageView> rotatedBuffer;
  std::unique_ptr<CImageView> marginBuffer;  // the back buffer's area and 256 pixels around
  std::unique_ptr<CImageView> overlayBuffer;
  std::unique_ptr<CImage32> canvasBuffer;    // the centred renderer's canvas-space image
  std::unique_ptr<CImage32> visibleCanvasImage;
  std::unique_ptr<CImage32> visibleLayerImage;
  std::unique_ptr<CImageView> topRulerImage;
  std::unique_ptr<CImageView> leftRulerImage;
  CImage32 cursorImage;
  int blitX = 0;  // window position of every shown buffer
  int blitY = 0;
  int drawnOriginX = -10000000;  // origin of the last full render into the margin buffer
  int drawnOriginY = -10000000;
  int canvasLeft = 0;  // buffer position where the visible canvas begins (un-centred)
  int canvasTop = 0;
  bool canvasVisible = false;
  bool cursorShown = false;
  // --- Canvas previews of filters and the pattern paste (CMangaView_preview.cpp) ---
  // The canvas rectangle the window shows, held to the document.
  NRECT GetVisibleCanvasRect() const;
  // The visible rectangle widened by one tile to the right and below, in the
  // current layer's pixels at the preview level; records the preview mask
  // (the selection's mask at that level) and the preview scale.
  NRECT GetPreviewRect();
  // The same from the visible part of the selection's tile squares (the
  // whole visible rectangle without a selection), recording nothing: where
  // a costly filter previews. Empty when no selected tile is visible.
  NRECT GetPreviewSelectionRect() const;
  // The current layer's offset at the preview level, truncated.
  void GetPreviewLayerOffset(int& x, int& y) const;
  // Starts the preview, or refreshes it: the current layer's pixels under
  // the preview rectangle (grown by 32 on each side) copied afresh into the
  // preview image the view draws the layer from at its level.
  void BeginFilterPreview();
  // The layer is drawn from its own pixels again; the copies are freed.
  void EndFilterPreview();

  // Filter previews at the mip level of the zoom.
  CImageTile32 previewImage32;
  CImageTile8 previewImage8;
  CImageTile1 previewImage1;
  const CImageTile8* previewMask = nullptr;  // not owned
  double previewScale = 1.0;
  bool previewActive = false;
  int tileCacheSize = 0;  // entries of the centred renderer's tile cache

  // --- Floating pixels of the move and transform tools (CMangaView_floating.cpp) ---
  // The current layer's pixels inside the selection (or its content) lifted
  // into the floating image of its depth; cut takes them out of the layer,
  // expand grows the rectangle by a pixel and to even bounds.
  void CaptureFloatingImage(bool cut, bool expand);
  void BeginMove(bool cut);
  void BeginTransform();
  void AddMoveOffset(double dx, double dy);
  // The move offset; with Shift held the smaller axis is 0 (a diagonal of
  // equal sides stays). Held fixed once the dirty rectangle was asked for.
  double GetMoveDX() const;
  double GetMoveDY() const;
  // The layer rectangle a commit changes (for the undo record).
  NRECT GetMoveDirtyRect();
  // The floating pixels pasted at the rounded offset, then freed.
  void CommitMove();
  // The captured rectangle of the layer put back as it was before the capture.
  void RestoreFloatingImage();
  void FreeFloatingImages();
  void EndTransform();
  bool IsTransformed() const;
  double GetTransformX() const { return transformX; }
  double GetTransformY() const { return transformY; }
  double GetTransformAngle() const { return transformAngle; }
  // Reduced into 0 .. 2 pi.
  void SetTransformAngle(double angle);

  CImageTile32 floatingBackup32;  // the captured rectangle as it was, unmasked
  CImageTile8 floatingBackup8;
  CImageTile1 floatingBackup1;
  CImageTile32 floatingImage32;  // the captured pixels, masked by the selection
  CImageTile8 floatingImage8;
  CImageTile1 floatingImage1;
  CMangaMipmap32 floatingMip32;
  CMangaMipmap8 floatingMip8;
  CMangaMipmap1 floatingMip1;
  bool moveActive = false;
  bool transformActive = false;
  bool captureCut = false;
  NRECT capturedRect;  // canvas coordinates
  int capturedLayerX = 0;
  int capturedLayerY = 0;
  double moveDX = 0.0;
  double moveDY = 0.0;
  double transformX = 0.0;
  double transformY = 0.0;
  double transformAngle = 0.0;
  double transformScaleX = 1.0;
  double transformScaleY = 1.0;

  // --- Transform preview and layer clip flags (CMangaView_transform.cpp) ---
  // The transform tool's floating pixels at one level, turned and scaled
  // about (cx, cy) of target.
  void DrawTransformedFloating(CImage32& target, int displayKind, int level, int cx, int cy, double scaleX,
                               double scaleY, std::uint32_t color, std::uint8_t alpha);
  // One word per layer: bit 0 clipping, bit 1 masking of type 0, bit 2 masking of type 1.
  void SaveClipFlags(std::vector<std::int32_t>& flags) const;
  void ClearClipFlags();
  // Only when flags holds one word per layer.
  void RestoreClipFlags(const std::vector<std::int32_t>& flags);

  // Vector caches and object editing.
  int vectorCacheLeft = 0;  // canvas position of the caches in the centred mode
  int vectorCacheTop = 0;
  bool objectDragActive = false;  // a point of the current object is dragged
  int dragPointIndex = -1;
  bool objectFrame = true;  // objects hand their handle paths to the view

  // --- Guides and grid (CMangaView_guides.cpp, CMangaView_grid.cpp) ---
  // Overlay passes of the renderers; r is the rectangle of target being
  // redrawn. The grid and the snap guides draw over the layers (the visible
  // canvas image, or the centred renderer's canvas buffer); the curve guide
  // draws in window pixels after the layers reached the back buffer.
  // The document grid; scrolling only shifts it by the margin of a margin render.
  void DrawGrid(CImage32& target, const NRECT& r, bool scrolling);
  // The grid's lines for an image of that size, in the order DrawGrid paints them.
  void CollectGridLines(int imageWidth, int imageHeight, const NRECT& r, bool scrolling,
                        std::vector<TGridLine>& lines);
  // The brush snap's guides and a script brush's base point; nothing while scrolling.
  void DrawSnapGuides(CImage32& target, const NRECT& r, bool scrolling);
  // The curve snap's handles, curve and framed button bar; it publishes the
  // curve's window polyline and the bar and button rectangles into the snap
  // state for the input controller. Nothing while scrolling.
  void DrawCurveSnapGuide(CImage32& target, const NRECT& r, bool scrolling);
  // Where a canvas point lies in the image the grid and the snap guides draw into.
  void CanvasToOverlay(double cx, double cy, double* x, double* y) const;

  // The current brush is a script that asks for a base point (kept by the input controller).
  bool basePointShown = false;
  // In the centred mode the overlays place canvas points by canvasScale,
  // canvasBufferOriginX/Y and canvasCropX/Y, which the centred renderer sets.

  // --- Object handles (CMangaView_handles.cpp); points in canvas coordinates ---
  // The window point of a canvas point as the back buffer shows it.
  void OverlayCanvasToWindow(double* x, double* y) const;
  void DrawPointHandle(CImage32& image, double x, double y, bool inverted);
  void DrawHandleLine(CImage32& image, double x0, double y0, double x1, double y1);
  void DrawObjectHandles(const CMangaVectorBase* object, bool inverted);
  void DrawSelectedObjectHandles(const class_array2<CMangaVectorBase, kMaxLayerObjects>* list);
  void DrawGradationHandles(const CMangaVectorBase* object);

  // --- Rulers (CMangaView_rulers.cpp) ---
  // Both ruler images drawn for the current view: centimetres from the canvas
  // origin at the zoom and scroll, ticks, numbers and the pointer's mark.
  void DrawRulers();
  // With "RulerShow" on: the rulers drawn anew, their corner square painted,
  // and both laid over the presented frame (every full presentation).
  void DrawRulerOverlay();
  // With "RulerShow" on: the ruler images as they are laid over the presented
  // frame (a partial redraw, which keeps them).
  void PresentRulers();
  // With "RulerShow" on: the rulers drawn anew and copied to the window
  // beside their corner, which keeps the last full frame's (pointer moves).
  void PresentRulers(platform::TWindowHandle window);
  // The centred mode's presentation: the ruler overlay in the back buffer,
  // then the whole back buffer into the window.
  void PresentWithRulers(platform::TWindowHandle window);

  // --- Ants, cursor and layer preview (MarchingAnts.cpp, CMangaView_cursor.cpp) ---
  // Transient drawings over the presented frame: they go to the window (or
  // through the overlay buffer) and never into the frame's buffers, so
  // BlitBackBuffer removes them.
  // One tick of the selection's marching ants, outlined at the drag offset
  // (canvas pixels); force: a drag runs, shown whatever the display mode;
  // keepOverlay: the overlay buffer holds a layer preview, which long
  // outlines are drawn over without changing it.
  void DrawMarchingAnts(platform::TWindowHandle window, int phase, int offsetX, int offsetY, bool force,
                        bool keepOverlay);
  void SetBrushCursorPos(int x, int y);
  // A cursor of diameter d window pixels, shown for 2 <= d < 512; true when shown.
  bool SetBrushCursorSize(int d);
  // White pixels on the circle of radius r - 2 about (cx, cy), black on r - 1.
  static void DrawCursorRing(CImage32* image, int cx, int cy, double r);
  // The cursor over the frame at the pointer; partial restores and shows only
  // the old and new cursor rectangles; second adds a half-opaque copy (dx, dy)
  // canvas pixels away (and shows everything).
  void DrawBrushCursor(platform::TWindowHandle window, bool partial, bool second, int dx, int dy);
  // A ring of the brush diameter (canvas pixels) at the window centre.
  void ShowBrushSizeRing(platform::TWindowHandle window, double size);
  // The layer's picture on a panel at the window centre, from the first
  // reduction smaller than the window (a vector layer drawn to 70 percent).
  void DrawLayerPreview(platform::TWindowHandle window, int index);

  bool cursorInside = true;  // the pointer is over the canvas area
  bool buttonHeld = false;   // a canvas press is held (set by the press, cleared by the release)
  // The pointer's window position (the cursor centre, which the rulers mark);
  // set by the input controller, -1 before it reports.
  int cursorX = -1;
  int cursorY = -1;
  NRECT cursorRect;  // where the cursor was last drawn; empty after a size change

  // The centred view mode (the settings' "NewView"); on without a document.
  bool IsCentredMode() const;
  // The settings of the document's system (the defaults without one).
  const TViewSettings& Settings() const;

private:
  // The layers, the selection tint and the overlay images composed into
  // canvas and group: the visible canvas and group images, or a part of them
  // placed in the visible canvas image, for the canvas corner at buffer
  // position (ox, oy).
  void ComposeVisible(CImage32& canvas, CImage32& group, const TTargetInFrame& place, int ox, int oy,
                      bool fullDetail, bool emphasis);

  // The centre the view turns about, and the plane point's centre in the un-centred mode.
  void TurnCentres(double* dx, double* dy, double* sx, double* sy) const;

  CMangaEngine* engine_ = nullptr;
  std::unique_ptr<CMangaViewInfo> info_;
  int emphasisLayer_ = -1;  // while DrawLayerEmphasis draws
  int clientWidth_ = 1;
  int clientHeight_ = 1;
  // The move offset as the dirty rectangle took it, until the commit.
  bool moveOffsetHeld_ = false;
  double heldMoveDX_ = 0.0;
  double heldMoveDY_ = 0.0;
  // The part a partial redraw composes, kept between redraws.
  CImage32 partialCanvas_;
  CImage32 partialGroup_;

  // --- The zoom drag's composed pages (CMangaView_page.cpp) ---
  // While a zoom drag steps, the layers composed at a level serve every frame
  // at that level: at residual 1 the frame's canvas is a part of a 1:1 page;
  // scaled, each pixel samples the page composed at identity through the
  // scaled walk over the colour the frame has under the layers there.
  // Any other redraw or invalidation drops them.
  struct TComposedPage {
    CImage32 image;
    CImage32 group;  // left empty: a page holds no group
    NRECT rect;       // in the frame composed with the canvas corner at (0, 0)
    int level = -1;   // -1: no page
    TImageSize size;  // the layers' level images (the scaled page)
    NRECT engineDirty;
  };
  // The visible canvas image of the frame for canvas corner (ox, oy), false
  // when the document holds what a page cannot show alike.
  bool ComposeVisibleFromPage(CImage32& canvas, int ox, int oy);
  // Every layer drawn is a raster layer blended on its own: no group, mask,
  // vector cache, tint, overlay or preview.
  bool LayersBlendAlike() const;
  // Every pass lands at whole pixels that move with the canvas when the view
  // scrolls at a 1:1 level: no preview, floating pixels, vector cache or
  // overlay image (placed at a fraction, truncated).
  bool ComposesAlikeWhenMoved() const;
  // A margin render's frame from the one the last margin render left in the
  // margin buffer: the part both show moved, the desk left to the caller, the
  // canvas newly shown composed with its grid in pieces on the worker pool;
  // false (the render composes whole) unless reuse and that frame is kept
  // and still shows the document alike. Either way it records what the
  // buffer is left holding. shown: where the canvas image lands in target.
  // The canvas image is left as it was: only a whole compose writes it.
  bool ScrollKeptMargin(CImage32& target, const TCopyRect& shown, int ox, int oy, bool fullDetail, bool reuse);
  struct TKeptMargin {
    double zoom;
    TImageSize buffer;
    TImageSize canvas;  // the canvas image's size
    TCopyRect shown;    // the part of it copied into the buffer, and where
    int ox, oy;         // buffer position of canvas point (0, 0)
    NRECT engineDirty;
    std::vector<TGridLine> grid;  // painted over the canvas image
  };
  std::optional<TKeptMargin> marginKept_;  // dropped by anything else that writes the margin buffer
  // Per worker slot: what a piece of the newly shown canvas is composed in.
  std::vector<std::unique_ptr<view_internal::TPieceSlot>> marginSlots_;
  bool ComposePage(TComposedPage& page, const NRECT& rect, const TLevelChoice& level, TImageSize size,
                   const std::uint32_t* ground);
  void DropPages();
  // [0] 1:1; scaled, over one colour each: [1] the paper or the checkerboard's
  // light squares, [2] its dark squares.
  TComposedPage pages_[3];
  bool zoomDragFrame_ = false;

  // --- Centred renderer (CMangaView_centred.cpp) ---
public:
  // The whole view, or a canvas rectangle.
  void DrawNewViewFull(platform::TWindowHandle window, bool scrolling, bool refreshMargin, bool quick);
  void DrawNewView(platform::TWindowHandle window, int x, int y, int w, int h, bool scrolling, bool refreshMargin,
                   bool quick);
  // Composes the canvas rectangle rect (at x0, y0) into target at a mip level
  // (levelScale = 0.5^level target pixels per canvas pixel), every source 1:1
  // from that level, with visibleLayerImage as the group buffer.
  void ComposeLevel(CImage32* target, int x0, int y0, bool drawFloating, const NRECT* rect, int level,
                    double levelScale, bool skipVectors, bool allowEmphasis);
  // The composed-tile cache of the scrolling path: n entries (see CComposedTileCache).
  void ResizeTileCache(int n);
  void ClearTileCache();
  // The 256 x 256 tile of the canvas whose corner is (x, y) at the level,
  // composed on a miss (rect: its canvas rectangle); hit tells whether it was
  // cached. Null without entries or memory.
  CImage32* GetCachedTile(int x, int y, const NRECT* rect, int level, double levelScale, bool* hit);
  // The window square, about the window position of the rectangle's centre,
  // that covers the canvas rectangle shown at scale and angle.
  void CanvasRectToWindowSquare(int x, int y, int w, int h, double angle, double scale, int* left, int* top,
                                int* width, int* height) const;
  const CComposedTileCache& GetTileCache() const { return tileCache_; }

  double canvasScale = 1.0;     // canvasBuffer pixels per canvas pixel
  double canvasResidual = 1.0;  // zoom / canvasScale, applied by the rotated blit
  // Canvas point c lies at c x canvasScale + origin of the image the overlay
  // passes draw into, which lies at (canvasCropX, canvasCropY) of canvasBuffer.
  double canvasBufferOriginX = 0.0;
  double canvasBufferOriginY = 0.0;
  int canvasCropX = 0;
  int canvasCropY = 0;
  int lastRenderMs = 0;  // composing, in the last call
  int lastBlitMs = 0;    // resampling canvasBuffer into the back buffer, in the last call
  int tileCacheHitPercent = 0;
  // A whole scrolling frame above zoom 1 that is neither turned nor mirrored
  // samples the target straight from the composed rectangle, through what
  // enlarging it into canvasBuffer and scaling that would pick, and a whole
  // frame that does not write canvasBuffer leaves it unsized until it is
  // read; false takes the two steps and sizes it at once (the tests compare
  // both).
  bool sampledFrames = true;
  bool lastFramePaged = false;  // the un-centred view's last whole frame came from a zoom drag's page
  // The part of the margin buffer the last frame moved from the one before;
  // empty when it composed the canvas whole or was no margin render.
  NRECT lastFrameKeptRect;
  bool lastFrameSampled = false;  // the last whole frame was sampled so
  // Brings canvasBuffer to the size and pixels the frames since it was last
  // written would have left in it: those that sampled the window without it
  // or did not need it leave it behind. Everything that reads it first calls this.
  void SettleCanvasBuffer();

private:
  // The layer pass shared with the un-centred renderer (CMangaView_compose.cpp).
  void ComposeLayers(CImage32& canvas, CImage32& group, const TComposePass& pass);
  // Tiles of the changed canvas rectangles the document reports, and the
  // margin picture when something changed, are dropped before they are shown.
  bool TakeDocumentChanges();
  // The covered canvas rectangle composed into work from the tile cache,
  // work lying at (workX, workY) of into.
  // grid, when given, is painted over the rows copied, band by band.
  void ComposeFromTiles(CImage32& into, int workX, int workY, int workW, int workH, int x0, int y0, int level,
                        double levelScale, CGridPainter* grid = nullptr);
  // The object handles (objectHandles) and the transform frame over the back buffer.
  void DrawWindowSpaceHandles(bool objectHandles);

  // The steps of DrawNewView, over the frame it works out.
  struct TCentredFrame;
  // The target chosen; true when a short scroll only shifted the margin
  // picture, which is then presented.
  bool ShiftMarginFrame(platform::TWindowHandle window, TCentredFrame& f, bool refreshMargin, bool changed);
  void ShowCentredFrame(platform::TWindowHandle window, const TCentredFrame& f);
  void SizeCentredCanvas(TCentredFrame& f);
  bool ResizeCanvasForFrame(const TCentredFrame& f);
  // The covered canvas rectangle and where it lies in canvasBuffer and the
  // target; false when the frame covers none of the canvas.
  bool PlaceCoveredCanvas(TCentredFrame& f);
  // True when the frame was sampled straight from the composed rectangle and shown.
  bool SampleCentredFrame(platform::TWindowHandle window, const TCentredFrame& f);
  // False when the work image cannot be sized.
  bool ComposeCentredFrame(const TCentredFrame& f);
  void OverlayCanvasPart(const TCentredFrame& f, const NRECT& part);
  void OverlayCentredFrame(const TCentredFrame& f);
  // canvasBuffer into the target; a rectangle call's window square goes to f.
  void ResampleCentredFrame(TCentredFrame& f);

  // The view geometry canvasBuffer was last composed whole for. A rectangle
  // call at any other (after a scroll that only shifted the margin picture,
  // say) draws the whole view: resampling the buffer would show the canvas
  // where it lay before.
  struct TComposedView {
    double originX, originY, zoom, angle, flipX, flipY;
    int width, height;  // the back buffer's
    bool operator==(const TComposedView&) const = default;
  };
  TComposedView CurrentComposedView() const;
  std::optional<TComposedView> composedView_;

  // The frame sampled from the composed rectangle (CMangaView_sampled.cpp):
  // false, with nothing drawn, where some pixel of it would have come from
  // canvasBuffer's earlier content. cw x ch is the canvas buffer's size, placed
  // the rectangle's place in it, part that place inside it (empty: none).
  // The rectangle is composed from the tiles (x0, y0, level, levelScale as
  // ComposeFromTiles takes them) into workImage_, workW x workH.
  bool DrawSampledFrame(CImageView& target, int cw, int ch, const NRECT& placed, const NRECT& part, double residual,
                        bool scrolling, int workW, int workH, int x0, int y0, int level, double levelScale);
  // The canvas buffer a whole frame that does not write it leaves behind:
  // size cw x ch, and, when composed, the pixels of the sampled frame just drawn.
  void DeferCanvasBuffer(int cw, int ch, bool composed, const NRECT& placed);
  // What canvasBuffer lags behind, while `active`: its size and, by `content`,
  // its pixels: zeros, those it holds, or those the sampled frame would have
  // written (its place and grid lines kept here, workImage_ left as composed).
  struct TDeferredCanvas {
    enum TContent { kZeros, kHeld, kComposed };
    bool active = false;
    int width = 0;
    int height = 0;
    TContent content = kHeld;
    NRECT placed;
    std::vector<TGridLine> lines;
  };
  TDeferredCanvas deferredCanvas_;
  std::vector<TGridLine> sampledLines_;  // the grid lines in target pixels
  std::vector<int> sampledColumns_;      // per target column: its composed column, -1 desk grey

  CComposedTileCache tileCache_;
  CImage32 workImage_;     // the composed canvas rectangle at the level
  CImage32 overlayPatch_;  // the part of canvasBuffer a rectangle call's overlay passes draw into
  std::vector<TGridLine> gridLines_;  // kept between frames: no allocation per frame
  CGridPainter gridPainter_;
  struct TTilePlace {
    const CImage32* tile;
    NRECT to;    // in the image composed into
    int dx, dy;  // the tile pixel at to's corner
  };
  std::vector<TTilePlace> tilePlaces_;
};

// Renders the whole document, reduced to the destination's size, into it
// through a temporary view; the document's navigator thumbnail is kept.
void RenderDocumentThumbnail(CMangaEngine* document, CImage32* destination);

}  // namespace tesk
