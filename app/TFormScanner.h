// Scanner input: the program's own options dialog (SANE has no dialog of
// the scanner's) with the device, the mode and the resolution, and the
// acquisition of one image into the image of its depth. User-interface
// thread only.
#pragma once

#include "platform/CScanner.h"
#include "platform/CUiServices.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"

#include <functional>
#include <vector>

namespace tesk {

class CImage1;
class CImage8;
class CImage32;

class TFormScanner : public TForm {
public:
  TFormScanner();
  // The devices offered; OK is enabled only with one. Without any the list
  // says "スキャナが見つかりません" and is off.
  void SetDevices(const std::vector<platform::TScanDevice>& devices);
  // The choice; false when the resolution is not a whole number of 1 .. 10000.
  bool Request(platform::TScanRequest& request) const;

  TLabel LabelDevice{this};
  TComboBox ComboBoxDevice{this};
  TLabel LabelMode{this};
  TComboBox ComboBoxMode{this};
  TLabel LabelReso{this};
  TEdit EditReso{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};

private:
  std::vector<platform::TScanDevice> devices_;
};

// Where a scan comes from: the devices and one scan (empty members: SANE).
struct TScanSource {
  std::function<std::vector<platform::TScanDevice>()> devices;
  std::function<platform::TScanError(const platform::TScanRequest&, platform::TScanImage&)> scan;
};

// The options dialog (chooseOptions answers OK; empty: shown modally), one
// scan and its conversion. False without a message when no scanner system
// runs or the user cancels; false after "TWAIN Failed..." when the scan
// failed or delivered what no image takes (16 bits). bpp is 1, 8 or 32 (0
// until known), dpi the scanner's resolution raised to 10.
bool AcquireFromScanner(platform::TWindowHandle owner, CImage32* i32, CImage8* i8, CImage1* i1, int& bpp, int& dpi,
                        TScanSource source, const std::function<bool(TFormScanner&)>& chooseOptions);

}  // namespace tesk
