// Any bytes as a packed DIB: the header checks must refuse what does not fit,
// and every DIB they accept must convert into an image of its size.
#include "image/CDIB.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tesk::CDIB dib(std::span<const std::uint8_t>(data, size));
  if (!dib.IsValid()) return 0;
  const int w = dib.GetWidth();
  const int h = dib.GetHeight();
  if (w < 1 || w > 32760 || h < 1 || h > 32760) std::abort();
  bool converted = false;
  if (dib.GetBitCount() == 1) {
    tesk::CImage1 out;
    converted = out.Resize(w, h) && dib.ToImage1(out);
  } else if (dib.GetBitCount() == 8) {
    tesk::CImage8 out(w, h);
    converted = dib.ToImage8(out);
  } else {
    tesk::CImage32 out(w, h);
    converted = dib.ToImage32(out);
  }
  if (!converted) std::abort();
  return 0;
}
