// TScrollBar: a scroll bar control with the Win32 conventions the windows
// are written with: the maximum includes the page (the last position is
// Max - PageSize + 1), small and large steps, a position, visibility and a
// scroll notification. It owns a Qt scroll bar, converting in one place.
// User-interface thread only.
#pragma once

#include <functional>
#include <memory>

class QScrollBar;
class QWidget;

namespace tesk {

class TScrollBar {
public:
  enum class TKind { kHorizontal, kVertical };

  TScrollBar(QWidget* parent, TKind kind);
  ~TScrollBar();
  TScrollBar(const TScrollBar&) = delete;
  TScrollBar& operator=(const TScrollBar&) = delete;

  int GetMin() const { return min_; }
  int GetMax() const { return max_; }
  int GetPageSize() const { return page_; }
  int GetPosition() const;
  int GetSmallChange() const;
  int GetLargeChange() const;
  bool IsVisible() const;

  void SetMin(int v);
  void SetMax(int v);
  // The page size alone, as the system's scroll information call sets it.
  void SetPageSize(int v);
  // Held to Min .. Max - PageSize + 1; the notification does not fire.
  void SetPosition(int v);
  void SetSmallChange(int v);
  void SetLargeChange(int v);
  void SetVisible(bool on);

  // Called when the position changes other than through SetPosition or a
  // range change (the user moved the bar).
  std::function<void()> OnScroll;

  QScrollBar* Widget() const { return bar_.get(); }

private:
  void ApplyRange();

  std::unique_ptr<QScrollBar> bar_;
  int min_ = 0;
  int max_ = 100;
  int page_ = 0;
  int largeChange_ = 1;
};

}  // namespace tesk
