// Test helper run as a separate process: takes the name given first and hands the optional second argument to the
// instance that holds it, printing the role and the result; it exits with 0 whatever happens, as the program does.
// An optional third argument replaces the bound of the wait for the answer, in milliseconds.
#include "platform_qt/CSingleInstance.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  if (argc < 2) return 0;
  tesk::CSingleInstance::TTimeouts timeouts;
  if (argc > 3) timeouts.Answer = std::chrono::milliseconds(std::strtol(argv[3], nullptr, 10));
  tesk::CSingleInstance instance(argv[1], timeouts);
  if (instance.Start() != tesk::CSingleInstance::TRole::Second) {
    std::puts("not-second");
    return 0;
  }
  using TResult = tesk::CSingleInstance::THandOverResult;
  const TResult result = instance.HandOver(argc > 2 ? argv[2] : "");
  const char* text = result == TResult::Delivered ? "delivered"
                     : result == TResult::Refused ? "refused"
                     : result == TResult::NoInstance ? "no-instance"
                                                     : "no-answer";
  std::puts(text);
  return 0;
}
