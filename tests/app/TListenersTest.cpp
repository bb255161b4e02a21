// The listeners of an event run in the order their places in the list say,
// and each sees what the ones before it left in a shared argument.
#include "app/TListeners.h"

#include <gtest/gtest.h>

#include <string>

namespace tesk {
namespace {

TEST(Listeners, RunInListOrderAndShareTheirArguments) {
  TListeners<std::string&, char> listeners;
  EXPECT_FALSE(listeners);
  std::string seen;
  listeners(seen, 'x');
  EXPECT_EQ(seen, "") << "no listener: nothing runs";

  listeners.Add([](std::string& s, char c) { s += std::string("b") + c; });
  listeners.Add([](std::string& s, char c) { s += std::string("c") + c; });
  listeners.AddFirst([](std::string& s, char c) { s += std::string("a") + c; });
  EXPECT_TRUE(listeners);
  listeners(seen, '1');
  EXPECT_EQ(seen, "a1b1c1") << "AddFirst goes before the older ones, Add after them";

  const TListeners<std::string&, char> copy = listeners;
  copy(seen, '2');
  EXPECT_EQ(seen, "a1b1c1a2b2c2") << "a copy keeps the listeners and their order";
}

}  // namespace
}  // namespace tesk
