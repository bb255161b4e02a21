// The main window. For now an empty frame with the product name as its title;
// menus, the status bar and the tool windows arrive with the application shell.
#pragma once

#include <QMainWindow>

class TMainForm : public QMainWindow {
public:
  explicit TMainForm(QWidget* parent = nullptr);
};

// The product name, shown as the main window's title and as the default
// caption of message boxes (UTF-8).
inline constexpr const char* kProductName = "ケストラウィンドZEL";
