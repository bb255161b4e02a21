// Any bytes as a picture file of the kind the first byte picks, through the
// open dialog's preview reader, which reads the file as it decodes it: no
// preview, or one within the side it was asked for whose decoded rows are
// no more than the file's; for a PNG also its first pass alone.
#include "core/TaskWatch.h"
#include "fuzz/imageio/FuzzLimits.h"
#include "fuzz/support/ScratchFolder.h"
#include "image/CImage32.h"
#include "imageio/CPngDecoder.h"
#include "imageio/PreviewImage.h"
#include "imageio/internal/ByteSource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

void CountRow(void* context, int, const std::uint8_t*) { ++*static_cast<int*>(context); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tesk::fuzz::LimitAllocations();
  if (size < 1) return 0;
  static constexpr std::array<const char*, 5> kExtensions = {".bmp", ".jpg", ".png", ".tga", ".tif"};
  const std::string extension = kExtensions[data[0] % kExtensions.size()];
  const std::string path = tesk::fuzz::Scratch().Write(("in" + extension).c_str(), data + 1, size - 1);
  for (const int maxSide : {1, 150}) {
    tesk::CImage32 preview;
    tesk::TPreviewSize shown;
    tesk::TTaskWatch watch;
    if (!tesk::ReadPreviewImage(preview, path, extension, maxSide, shown, &watch)) continue;
    if (preview.GetWidth() < 1 || preview.GetHeight() < 1 || preview.GetWidth() > maxSide ||
        preview.GetHeight() > maxSide || watch.percent.load() != 100) {
      std::abort();
    }
    if (shown.width < 1 || shown.width > 32760 || shown.height < 1 || shown.height > 32760 ||
        shown.decodedWidth > shown.width || shown.decodedHeight > shown.height || shown.overBudget) {
      std::abort();
    }
  }
  if (extension == ".png") {
    tesk::imageio::CMemorySource in(std::span<const std::uint8_t>(data + 1, size - 1));
    tesk::CPngDecoder decoder;
    int rows = 0;
    if (decoder.OpenSource(in) && decoder.ReadFirstPassTo(CountRow, &rows) &&
        rows != static_cast<int>(tesk::CPngDecoder::FirstPassSide(decoder.height))) {
      std::abort();
    }
  }
  return 0;
}
