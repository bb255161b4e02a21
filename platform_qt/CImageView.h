// CImageView: a CImage32 whose pixels live in memory of the view's own, from
// which they are copied to windows and printers as they stand; and
// CopyFromDC, which takes the pixels a window or the screen shows.
// User-interface thread only.
#pragma once

#include "core/ByteAllocation.h"
#include "image/CImage32.h"
#include "platform/CUiServices.h"

#include <cstdint>
#include <memory>

class QPainter;

namespace tesk {

class CImageView : public CImage32 {
public:
  CImageView();  // 8 x 8
  CImageView(int w, int h);
  ~CImageView() override;
  CImageView(const CImageView&) = delete;
  CImageView& operator=(const CImageView&) = delete;

  // Releases the view's pixels; the size is kept.
  void Free() override;
  // Keeps the pixels when the size is unchanged; otherwise makes new
  // zero-filled pixels of at least 1 x 1. False when memory is short: the
  // view then has the new size and no pixels (0 x 0 when a row would not fit
  // the 32-bit row byte count), and every access is outside.
  bool Resize(int w, int h) override;

  // Copies the view, or its rectangle (sx, sy, w, h), to (x, y) of what the
  // painter draws on (a printer page, an image). Alpha is not copied: the
  // target gets opaque pixels, as a screen would show them.
  void BitBltTo(QPainter& painter, int x, int y) const;
  void BitBltRectTo(QPainter& painter, int x, int y, int sx, int sy, int w, int h) const;

  // The same into a window's backing image (CWindowSurface), asking it to
  // repaint what changed. A null window, or a view without pixels, draws
  // nothing; the rectangle is clipped to the view and to the window.
  void DrawToWindow(platform::TWindowHandle window) const;
  void DrawToWindowAt(platform::TWindowHandle window, int x, int y) const;
  void DrawToWindowRect(platform::TWindowHandle window, int x, int y, int sx, int sy, int w,
                        int h) const;

  // Shows the whole view at (x, y) of the window from the view's own memory,
  // without a copy: the window repaints from these pixels, as they are then,
  // until something else is drawn into it or presented there. For a frame
  // buffer that is drawn into and presented again and again; the memory
  // stays alive while the window shows it, even past a Resize or Free.
  void PresentToWindowAt(platform::TWindowHandle window, int x, int y) const;
  // Shows what changed in the rectangle (sx, sy, w, h) of the view, which
  // lies at (x, y) of the window: only a repaint of that area when the window
  // presents this view there, else a copy of the rectangle (DrawToWindowRect).
  void PresentRectToWindow(platform::TWindowHandle window, int x, int y, int sx, int sy, int w, int h) const;

private:
  std::shared_ptr<std::uint32_t[]> section_;
};

// Resizes image (virtually) to w x h and fills it with what the window shows
// from its top-left corner (the primary screen for a null window), every
// pixel opaque; what lies outside the window stays opaque black. False when
// the image cannot be sized or there is no screen to read.
bool CopyFromDC(CImage32& image, platform::TWindowHandle window, int w, int h);

}  // namespace tesk
