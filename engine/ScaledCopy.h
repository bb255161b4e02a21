// Scaled copies between the image types the engine pairs: the rectangle forms
// (a source rectangle mapped to the target rectangle that shows it) and the
// kernels for the pairings the raster library has no kernel for.
#pragma once

#include "image/ImageStretch.h"
#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

#include <cstdint>

namespace tesk {

// Modes as in image/ImageStretch.h: 1 area average, 3 six samples (three
// across, two down), any other nearest.

// Each rectangle form maps the source rectangle (x, y, w, h) by
// target size / source size to (trunc(x fx), trunc(y fy), trunc(w fx + 1),
// trunc(h fy + 1)) and has the kernel fill that part of the target with the
// whole source scaled to the whole target. The result is the kernel's (true).
bool StretchRectTile32(CImageTile32& dst, const CImageTile32& src, int x, int y, int w, int h, std::uint8_t mode,
                       ProgressCallback progress);
bool StretchRectTile8(CImageTile8& dst, const CImageTile8& src, int x, int y, int w, int h, std::uint8_t mode,
                      ProgressCallback progress);
// Nearest only: the mode is not passed on.
bool StretchRectTile1(CImageTile1& dst, const CImageTile1& src, int x, int y, int w, int h, std::uint8_t mode,
                      ProgressCallback progress);
bool StretchRectImage32(CImage32& dst, const CImage32& src, int x, int y, int w, int h, std::uint8_t mode,
                        ProgressCallback progress);
bool StretchRectTile32ToImage32(CImage32& dst, const CImageTile32& src, int x, int y, int w, int h,
                                std::uint8_t mode, ProgressCallback progress);
// The same from a mipmap level's 32-pixel tiles (a layer's thumbnail).
bool StretchRectTile32ToImage32(CImage32& dst, const CLevelTile32& src, int x, int y, int w, int h,
                                std::uint8_t mode, ProgressCallback progress);
bool StretchRectTile8ToImage8(CImage8& dst, const CImageTile8& src, int x, int y, int w, int h, std::uint8_t mode,
                              ProgressCallback progress);
bool StretchRectTile1ToImage8(CImage8& dst, const CImageTile1& src, int x, int y, int w, int h, std::uint8_t mode,
                              ProgressCallback progress);

// Kernels: the target rectangle (x, y, w, h), clipped to dst, receives src
// scaled to dst's whole size; pixels outside src or in absent tiles read 0.
// A magnification of 2 or more in either direction samples the nearest pixel
// whatever the mode. Progress per target row; true.
// 32 bits: mode 1 the alpha-weighted area average, mode 3 six samples
// averaged by alpha.
bool StretchTile32ToImage32(CImage32& dst, const CImageTile32& src, int x, int y, int w, int h, std::uint8_t mode,
                            ProgressCallback progress);
// 1 bit into 8-bit coverage: mode 1 the covered share of the footprint, mode
// 3 the set samples out of six (0, 42, 85, 127, 170, 212, 255), nearest 0/255.
bool StretchTile1ToImage8(CImage8& dst, const CImageTile1& src, int x, int y, int w, int h, std::uint8_t mode,
                          ProgressCallback progress);
// 1 bit to 1 bit, nearest: a set bit creates the target tile when needed, a
// clear bit on an absent tile writes nothing.
bool StretchTile1(CImageTile1& dst, const CImageTile1& src, int x, int y, int w, int h, ProgressCallback progress);

}  // namespace tesk
