// Any bytes as a ".tq2" screentone file: every read is refused, or gives an
// image within the side limit that matches its chunk.
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "imageio/CToneDecoder.h"
#include "fuzz/imageio/FuzzLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

// Feeds the input to a fresh decoder twice, once per filter setting. The result of OpenBytes is
// ignored, so the tone and preview reads run even on a file that did not open and have to refuse
// by themselves. Whatever a read claims to have succeeded with is then checked, and a broken
// expectation aborts, which libFuzzer reports as a crash.
void CheckToneSide(int w, int h) {
  if (w < 1 || w > 32760 || h < 1 || h > 32760) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tesk::fuzz::LimitAllocations();
  const std::span<const std::uint8_t> file(data, size);
  for (bool filter : {true, false}) {
    tesk::CToneDecoder decoder(filter);
    decoder.OpenBytes(file);
    for (int dpi : {0, 350, 600, 100000}) {
      tesk::CImageTile1 tone;
      int chosen = -1;
      if (decoder.DecodeNearest(dpi, tone, chosen)) {
        if (chosen != 150 && chosen != 300 && chosen != 600 && chosen != 1200) std::abort();
        CheckToneSide(tone.GetWidth(), tone.GetHeight());
      }
    }
    tesk::CImage8 preview;
    std::string name;
    if (decoder.ReadImageAtDpi(preview, 1, name)) {
      CheckToneSide(preview.GetWidth(), preview.GetHeight());
      if (preview.Pixels().size() != static_cast<std::size_t>(preview.GetWidth()) * preview.GetHeight()) std::abort();
    }
    // Tested after a refused preview as well, so a failed read may not leave an overlong name
    // behind.
    if (name.size() > 320) std::abort();
  }
  return 0;
}
