// LoadDocumentXml: a description (.vkl) and the block file beside it
// (.vklbin) read into a new document. Lenient about content: absent values
// take their defaults, layers that cannot be built are skipped. Strict about
// damage: a number that is not one where the load depends on it, or a block
// that is present but does not decode, ends the load with false and a reason.
// Window-message thread only.
#pragma once

#include "platform/ProgressInfo.h"

#include <cstdint>
#include <string>

namespace tesk {

class CFontList;
class CMangaEngine;

// What the reader tells its caller besides the result.
struct TDocumentLoadInfo {
  std::int32_t hashMismatch = 0;  // 1 once a time stamp failed its check; never reset
  std::int32_t createTime = 0;    // "time" of "CreateTime", seconds since 1970 UTC
  // Why a load returned false (engine text, English); empty on success and
  // when the reason was already shown.
  std::string error;
};

// document: a newly constructed engine. fonts may be null (text objects then
// get no character set). Progress once per "Layer" element, (i, n). A block
// file that is missing shows the warning "BINARY part not found! \n\n" with
// its path and gives false. On true the document holds at least one layer,
// and the current layer is the stored one clamped into the stack. On false
// it holds whatever was read up to the fault.
bool LoadDocumentXml(CMangaEngine& document, const std::string& path, const CFontList* fonts,
                     TDocumentLoadInfo& info, ProgressCallback progress);

}  // namespace tesk
