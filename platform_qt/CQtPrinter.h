// The printer device over a QPrinter the caller keeps (the program's one
// printer object, or a PDF file in tests): its page in device pixels from the
// page layout, and a job painted on it. User-interface thread only.
#pragma once

#include "platform/PrinterDevice.h"

#include <memory>

class QPainter;
class QPrinter;

namespace tesk::platform_qt {

class CQtPrinter final : public platform::CPrinterDevice {
public:
  explicit CQtPrinter(QPrinter& printer);
  ~CQtPrinter() override;
  CQtPrinter(const CQtPrinter&) = delete;
  CQtPrinter& operator=(const CQtPrinter&) = delete;

  bool GetCaps(platform::TPrinterCaps& caps) override;
  void SetCopies(int copies) override;
  bool BeginJob() override;
  // Opaque pixels: the alpha bytes are ignored.
  void DrawStrip(int x, int y, const platform::TPixelRows& rows) override;
  bool EndJob() override;

private:
  QPrinter& printer_;
  std::unique_ptr<QPainter> painter_;
};

}  // namespace tesk::platform_qt
