// The scanner options dialog and the acquisition.
#include "app/TFormScanner.h"

#include "app/DialogLayout.h"
#include "app/EngineText.h"
#include "app/ScanImages.h"
#include "core/MessageBox.h"
#include "platform/MessageBoxCodes.h"

#include <charconv>
#include <memory>
#include <string>

namespace tesk {

namespace {

// Lets the user choose a device, a mode and a resolution, runs one scan and converts it into one
// of the caller's images. AcquireFromScanner drives the whole path: it opens a session unless the
// caller supplies both source functions, fills the dialog, repeats it until Request accepts the
// input, then scans and converts. The session belongs to that function's scope and closes on every
// way out. On each false return bpp is 0, and dpi is written only on success.
constexpr int kMaxScanDpi = 10000;
constexpr const char* kNoScannerText = "スキャナが見つかりません";

}  // namespace

TFormScanner::TFormScanner() {
  MakeDialog(*this, "スキャナからの入力", 312, 128);
  LabelDevice.SetBounds(8, 12, 72, 13);
  LabelDevice.SetCaption(Sjis("デバイス"));
  ComboBoxDevice.SetBounds(88, 8, 216, 21);
  ComboBoxDevice.SetStyle(TComboBoxStyle::csDropDownList);
  LabelMode.SetBounds(8, 40, 72, 13);
  LabelMode.SetCaption(Sjis("モード"));
  ComboBoxMode.SetBounds(88, 36, 216, 21);
  ComboBoxMode.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* item : {"白黒 (1bpp)", "グレースケール (8bpp)", "カラー (32bpp)"}) ComboBoxMode.Items().Add(Sjis(item));
  ComboBoxMode.SetItemIndex(1);
  LabelReso.SetBounds(8, 68, 72, 13);
  LabelReso.SetCaption(Sjis("解像度 (dpi)"));
  EditReso.SetBounds(88, 64, 64, 21);
  EditReso.SetText("300");
  MakeButtons(BitBtnOk, BitBtnCancel, 104, 96);
}

void TFormScanner::SetDevices(const std::vector<platform::TScanDevice>& devices) {
  // Item i of the box stands for devices_[i]; Request depends on the two being filled together.
  devices_ = devices;
  ComboBoxDevice.Items().Clear();
  for (const platform::TScanDevice& device : devices_) {
    ComboBoxDevice.Items().Add(platform::Utf8ToSjis(device.label + " (" + device.name + ")"));
  }
  // An empty list would say nothing: it names what is missing instead.
  if (devices_.empty()) ComboBoxDevice.Items().Add(Sjis(kNoScannerText));
  ComboBoxDevice.SetItemIndex(0);
  ComboBoxDevice.SetEnabled(!devices_.empty());
  BitBtnOk.SetEnabled(!devices_.empty());
}

bool TFormScanner::Request(platform::TScanRequest& request) const {
  const int device = ComboBoxDevice.GetItemIndex();
  // Without devices the box still has the notice at index 0; the upper bound refuses it, since 0
  // >= 0.
  if (device < 0 || device >= static_cast<int>(devices_.size())) return false;
  const std::string text = EditReso.GetText();
  int dpi = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), dpi);
  // The whole text has to be the number: from_chars stops at the d of "300dpi", so end falls
  // short, and a leading blank or a value too large for int gives an error.
  if (error != std::errc() || end != text.data() + text.size() || dpi < 1 || dpi > kMaxScanDpi) return false;
  request.device = devices_[static_cast<std::size_t>(device)].name;
  const int mode = ComboBoxMode.GetItemIndex();
  // Chosen by item index, so the order in which the constructor adds the modes must match: 0 is
  // line art, 2 is colour, anything else is grey.
  request.mode = mode == 0 ? platform::TScanMode::kLineart
                           : mode == 2 ? platform::TScanMode::kColor : platform::TScanMode::kGray;
  request.depth = 8;
  request.resolution = dpi;
  return true;
}

bool AcquireFromScanner(platform::TWindowHandle owner, CImage32* i32, CImage8* i8, CImage1* i1, int& bpp, int& dpi,
                        TScanSource source, const std::function<bool(TFormScanner&)>& chooseOptions) {
  bpp = 0;
  // SANE for the length of one acquisition, as the scanner system is opened
  // and closed around every scan.
  std::unique_ptr<platform::CScannerSession> session;
  // One missing function is enough to replace both, so devices and scan always come from the same
  // place.
  if (!source.devices || !source.scan) {
    session = std::make_unique<platform::CScannerSession>();
    if (!session->IsOpen()) return false;
    source.devices = [&session] { return session->Devices(); };
    source.scan = [&session](const platform::TScanRequest& request, platform::TScanImage& image) {
      return session->Scan(request, image);
    };
  }
  TFormScanner dialog;
  {
    const CWaitCursor wait;
    dialog.SetDevices(source.devices());
  }
  platform::TScanRequest request;
  // The same dialog object is shown again after a refused entry, so the device and mode already
  // picked survive.
  for (;;) {
    const bool ok = chooseOptions ? chooseOptions(dialog) : dialog.ShowModal() == mrOk;
    if (!ok) return false;
    if (dialog.Request(request)) break;
    MessageDialog(owner, "'" + dialog.EditReso.GetText() + "'" + Sjis(" は正しい数値ではありません"),
                  platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
    if (chooseOptions) return false;  // a scripted choice is not asked again
  }
  platform::TScanImage scan;
  platform::TScanError error = platform::TScanError::kNone;
  {
    const CWaitCursor wait;
    error = source.scan(request, scan);
  }
  // A cancelled scan ends silently; other errors leave converted false and share the message below
  // with a failed conversion.
  if (error == platform::TScanError::kCancelled) return false;
  bool converted = false;
  if (error == platform::TScanError::kNone) {
    const CWaitCursor wait;
    converted = ScanToImage(scan, i32, i8, i1, bpp);
  }
  if (!converted) {
    bpp = 0;
    MessageDialog(owner, "TWAIN Failed...", platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
    return false;
  }
  dpi = ScanDocumentDpi(scan);
  return true;
}

}  // namespace tesk
