// The windows of the program arrive one issue of work at a time, yet start-up
// creates them in one fixed order and shut-down lets them store their
// settings in another. Each window registers its factory under its class
// name and its settings writer under its config.xml section; the registry
// runs them in the fixed orders, whatever the order of registration.
// User-interface thread only.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tesk {

class CConfigFile;

// Every window's class name, in the order start-up creates them. The main
// window comes first and so becomes the main form; the start-up completion
// window comes last, since its creation uses all the others.
extern const std::array<std::string_view, 78> kWindowCreationOrder;

// The settings writers in the order shut-down runs them: a window's
// config.xml section, or "BrushSets" for the brush window's brush sets.
extern const std::array<std::string_view, 15> kSettingsSaveOrder;

class CWindowRegistry {
public:
  using TFactory = std::function<void()>;
  using TSettingsWriter = std::function<void(CConfigFile& config)>;

  // False (and nothing kept) for a name outside its order or one already
  // registered: a window created twice or never is a mistake to see at once.
  bool RegisterWindow(std::string_view className, TFactory create);
  bool RegisterSettingsWriter(std::string_view section, TSettingsWriter write);

  // Runs the registered factories in creation order.
  void CreateWindows() const;
  // Runs the registered writers in shut-down order.
  void WriteSettings(CConfigFile& config) const;

private:
  std::map<std::string, TFactory, std::less<>> factories_;
  std::map<std::string, TSettingsWriter, std::less<>> writers_;
};

}  // namespace tesk
