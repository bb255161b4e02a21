// A main window on a recording UI service and a hand-moved clock, with the
// later parts' seams watched: the fixture of the message hook, shortcut and
// timer tests.
#pragma once

#include "app/ShellSeams.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaLayer.h"
#include "input/CTablet.h"
#include "platform/testing/CManualClock.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/app/FreshMainForm.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tesk::testing {

class MainWindowFixture : public FreshMainFormTest {
protected:
  // installMore adds the wiring of the folders above the shell, as the
  // program's start does.
  explicit MainWindowFixture(const std::function<void(TShellSeams&)>& installMore = nullptr) {
    TShellSeams seams = DefaultShellSeams();
    seams.openDocument = [this](TMainForm&, const std::string& path, bool addToRecent, bool) {
      opened.push_back(path);
      EXPECT_TRUE(addToRecent);
      return true;
    };
    if (installMore) installMore(seams);
    form_ = std::make_unique<TMainForm>(startup_, seams);
    form_->MangaSystem.view.rulerShow = false;
    form_->MainSeams.isAppWindowActive = [] { return true; };
    form_->Show();
  }

  // A ready, active document window.
  TMDIChild* Open(std::int8_t kind = kLayerKind32) {
    TMDIChild* child = form_->CreateChildWindow("page");
    EXPECT_TRUE(child->Engine->Create(64, 48, kind));
    form_->FitZoomOnOpen(*child);
    Activate(child);
    return child;
  }

  void Activate(TMDIChild* child) {
    form_->MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->Widget()));
  }

  void OpenTablet() {
    const platform::TTabletDevice device{1024, 3600, 900, 3600};
    ASSERT_TRUE(form_->Tablet->Init(&device, CTablet::kMapVirtualScreen));
  }

  // One pen packet through the hook; what the hook answered.
  bool Pen(std::int32_t pressure, std::int32_t altitude, double x = 10.0, double y = 20.0) {
    platform::TTabletPacket packet;
    packet.screenX = x;
    packet.screenY = y;
    packet.pressure = pressure;
    packet.altitude = altitude;
    form_->Tablet->QueuePacket(packet);
    return Message(kTabletPacketMessage);
  }

  bool Message(std::uint32_t message, std::uint16_t key = 0) {
    TAppMessage m;
    m.message = message;
    m.key = key;
    return form_->ApplicationMessage(m);
  }

  platform::testing::CManualClock clock_{100000};
  std::vector<std::string> opened;
};

}  // namespace tesk::testing
