// The single-instance channel: the first process of a user listens on a private local socket; a later one
// hands its command-line argument to it and exits.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tesk {

// Wire format, one request per connection, all integers little-endian:
//   request  u32 magic 0x48064806, u32 length, then `length` payload bytes (no NUL among them)
//   answer   one byte: 1 taken, 0 refused; a request is answered as soon as it is read, before it is acted on
// A length of 0 asks the first instance only to come to the front.
//
// Socket: <runtime>/kestrawindzel-<uid>/<mutex name>, where <runtime> is $XDG_RUNTIME_DIR when it is an absolute
// folder owned by the user with no group or other access, else /tmp. The folder is made 0700 and refused unless it
// is a real folder of this user without group or other access; the socket file is 0700; the peer's uid is checked on
// both ends. A lock file beside the socket, held with flock for the first instance's lifetime, decides which
// process is first, so a socket left by a crashed first instance is recognised as stale and replaced.
class CSingleInstance {
public:
  static constexpr std::uint32_t HandOverMagic = 0x48064806u;
  // Largest payload either side accepts; a path longer than this is not a path a user typed.
  static constexpr std::size_t MaxPayloadBytes = 64 * 1024;
  // Connections served at once; further ones are closed at once.
  static constexpr int MaxPendingPeers = 8;

  enum class TRole {
    First,       // listening; hand-overs arrive through the callbacks
    Second,      // another instance holds the name: call HandOver, then exit with 0
    Unavailable  // the name or the private folder is unusable; run without the channel
  };

  enum class THandOverResult {
    Delivered,   // the first instance took the request; it acts on it from its event loop
    Refused,     // the payload was refused (by this side or by the first instance)
    NoInstance,  // nothing accepted the connection
    NoAnswer     // connected, but no answer came within the bounds
  };

  // Bounds of each blocking wait of the second instance and of a peer's silence on the first.
  struct TTimeouts {
    std::chrono::milliseconds Connect{3000};  // total budget for reaching the first instance
    std::chrono::milliseconds Write{5000};
    std::chrono::milliseconds Answer{1000};   // the first answers as soon as its event loop reads the request
    std::chrono::milliseconds PeerIdle{5000};  // a first-side peer silent this long is dropped
  };

  // Called on the thread that owns this object (the UI thread), from its event loop, never from inside a socket
  // handler. OnHandOver gets the payload bytes exactly as sent (a UTF-8 path on Linux); OnRaise follows for every
  // accepted request, alone for an empty payload.
  std::function<void(std::string_view payload)> OnHandOver;
  std::function<void()> OnRaise;

  explicit CSingleInstance(std::string_view mutexName);
  CSingleInstance(std::string_view mutexName, const TTimeouts& timeouts);
  ~CSingleInstance();
  CSingleInstance(const CSingleInstance&) = delete;
  CSingleInstance& operator=(const CSingleInstance&) = delete;

  // Decides the role once; later calls return the same role. First needs a Qt event loop to serve.
  TRole Start();
  TRole Role() const;

  // Second instance only: sends `argument` and waits, bounded, for the answer. Blocking; needs no event loop.
  THandOverResult HandOver(std::string_view argument);

  // The socket file's full path (empty when the name is unusable).
  const std::string& SocketPath() const;

  // Checks shared by both ends; exposed for tests.
  static bool IsUsableMutexName(std::string_view name);
  static bool IsAcceptablePayload(std::string_view payload);

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

}  // namespace tesk
