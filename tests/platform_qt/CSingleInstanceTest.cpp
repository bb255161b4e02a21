// The single-instance channel: hand-over between two objects and between two real processes, exact bytes, the
// payload limits on both ends, hostile and broken clients, stale sockets and the socket's permissions.
// Waits run the event loop with generous bounds; nothing asserts on elapsed time.
#include "platform_qt/CSingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tesk {
namespace {

using TRole = CSingleInstance::TRole;
using TResult = CSingleInstance::THandOverResult;

// Unique per process, so parallel test processes never meet.
std::string UniqueName(const std::string& tag) {
  // The same tag gives the same name throughout one process, so a test can build two objects that
  // meet; different tags keep the tests of one process apart.
  return "kwtest_" + std::to_string(::getpid()) + "_" + tag;
}

// Runs the event loop until done() holds or a generous bound passes; returns done().
template <class Done>
bool PumpUntil(Done done) {
  // The wait ends by polling: every 5 ms the nested loop evaluates done(), and the guard quits it
  // after 30 s. done() runs many times, so it must be cheap and repeatable. Handlers call this
  // too, which nests one wait inside another.
  QEventLoop loop;
  QTimer poll;
  QTimer guard;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.setSingleShot(true);
  poll.start(5);
  guard.start(30000);
  // A condition that already holds returns without running the loop, so no pending event is
  // served. That is why some tests call processEvents() after a wait before they check the
  // callbacks.
  if (!done()) loop.exec();
  return done();
}

// A first instance that records what arrives.
struct TFirst {
  // The callbacks capture this, so an object must stay where it was built. A test that assigns its
  // own OnHandOver replaces the recording and has to fill Payloads itself; the raise count goes on
  // working.
  explicit TFirst(const std::string& name, const CSingleInstance::TTimeouts& timeouts = {}) : Instance(name, timeouts) {
    // emplace_back builds an owning string from the view, so the record does not depend on how
    // long the viewed bytes live.
    Instance.OnHandOver = [this](std::string_view bytes) { Payloads.emplace_back(bytes); };
    Instance.OnRaise = [this] { ++Raises; };
  }
  CSingleInstance Instance;
  std::vector<std::string> Payloads;
  int Raises = 0;
};

// A sender's bounds in these tests: the wait for the answer is far beyond what serving takes on a loaded machine,
// and within PumpUntil's bound.
constexpr std::chrono::milliseconds PatientAnswer = std::chrono::seconds(20);

// Only the answer bound is raised; the other bounds keep their defaults.
CSingleInstance::TTimeouts Patient() {
  CSingleInstance::TTimeouts timeouts;
  timeouts.Answer = PatientAnswer;
  return timeouts;
}

// A second instance on its own thread, so this thread's event loop can serve the first.
TResult HandOverFromThread(const std::string& name, const std::string& argument, TRole* role = nullptr,
                           const CSingleInstance::TTimeouts& timeouts = Patient()) {
  // HandOver blocks its thread until it has a result, while the first needs this thread's event
  // loop to reply, so the two cannot share a thread here. The result stays NoInstance when Start()
  // gives any role but Second. secondRole and result are plain variables: the thread writes them
  // before it ends, and this function reads them after join().
  std::atomic<bool> done{false};
  TRole secondRole = TRole::Unavailable;
  TResult result = TResult::NoInstance;
  std::thread second([&] {
    CSingleInstance instance(name, timeouts);
    secondRole = instance.Start();
    if (secondRole == TRole::Second) result = instance.HandOver(argument);
    done = true;
  });
  const bool finished = PumpUntil([&] { return done.load(); });
  // The lambda holds references to this function's locals, so the thread must have ended before
  // any return, even when the wait timed out. The expectation is therefore checked after the join.
  second.join();
  EXPECT_TRUE(finished);
  if (role != nullptr) *role = secondRole;
  return result;
}

// Builds the wire format by hand: a magic and a length, four bytes each with the lowest byte
// first, then the payload. A length of 6 becomes 06 00 00 00. The length is not taken from the
// bytes, so a test can announce more than it sends.
std::string Frame(std::uint32_t magic, std::uint32_t length, const std::string& bytes) {
  std::string out;
  for (const std::uint32_t v : {magic, length}) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFFu));
  }
  return out + bytes;
}

TEST(CSingleInstance, SecondHandsOverExactlyTheBytesOrRefuses) {
  const std::string cap(CSingleInstance::MaxPayloadBytes, 'p');
  struct TRow {
    const char* What;
    std::string Argument;
    TResult Result;
    bool Payload;  // the first's payload callback gets the argument
    int Raises;
  };
  // A refused argument must leave the first untouched: no payload and no raise. The cap is
  // inclusive, so MaxPayloadBytes bytes pass and one more fails. The row with the NUL gives its
  // length of 8, since a string built from the bare literal would stop after "/tmp/a".
  const std::vector<TRow> rows = {
      {"ascii path", "/home/user/page.vkp", TResult::Delivered, true, 1},
      {"non-ASCII UTF-8 bytes unchanged", "/home/user/\xE7\xB5\xB5/\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8 1.vkp",
       TResult::Delivered, true, 1},
      {"bytes that are not UTF-8 either", "/tmp/\x81\x60\xFF\x80", TResult::Delivered, true, 1},
      {"exactly the cap", cap, TResult::Delivered, true, 1},
      {"empty argument only raises", "", TResult::Delivered, false, 1},
      {"one byte over the cap", cap + "p", TResult::Refused, false, 0},
      {"embedded NUL", std::string("/tmp/a\0b", 8), TResult::Refused, false, 0},
  };
  ASSERT_FALSE(rows.empty());
  int index = 0;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    // Each row gets a fresh name and a fresh first. The index is advanced here, so the sender
    // below uses index - 1 to reach the same name: row 0 uses "handover0" on both sides.
    TFirst first(UniqueName("handover" + std::to_string(index++)));
    ASSERT_EQ(first.Instance.Start(), TRole::First);
    TRole secondRole = TRole::First;
    EXPECT_EQ(HandOverFromThread(UniqueName("handover" + std::to_string(index - 1)), row.Argument, &secondRole),
              row.Result);
    EXPECT_EQ(secondRole, TRole::Second);
    // The wait inside HandOverFromThread ends as soon as the sender is done, which can be before
    // the first has run its callbacks. This serves what is still queued.
    QCoreApplication::processEvents();
    if (row.Payload) {
      ASSERT_EQ(first.Payloads.size(), 1u);
      EXPECT_EQ(first.Payloads[0], row.Argument);  // same length and bytes
    } else {
      EXPECT_TRUE(first.Payloads.empty());
    }
    EXPECT_EQ(first.Raises, row.Raises);
  }
}

TEST(CSingleInstance, BrokenOrHostileClientsDeliverNothingAndTheServerGoesOn) {
  const std::uint32_t magic = CSingleInstance::HandOverMagic;
  const std::uint32_t overCap = static_cast<std::uint32_t>(CSingleInstance::MaxPayloadBytes) + 1;
  struct TRow {
    const char* What;
    std::string Bytes;
    bool CloseEarly;  // the client disconnects instead of waiting for the server
  };
  // Each row is wrong in one respect, so the cause of a refusal is clear. The largest length comes
  // with just 4 bytes, so the server has to refuse on the header alone, as the rest never arrives.
  // The last two rows stop early: 3 of the 8 header bytes, and 4 of 10 announced payload bytes.
  const std::vector<TRow> rows = {
      {"wrong magic", Frame(0x12345678u, 4, "/tmp"), false},
      {"length above the cap with all its bytes", Frame(magic, overCap, std::string(overCap, 'p')), false},
      {"largest length the field holds", Frame(magic, 0xFFFFFFFFu, "xxxx"), false},
      {"NUL inside the payload", Frame(magic, 5, std::string("/t\0mp", 5)), false},
      {"half a header, then gone", Frame(magic, 4, "").substr(0, 3), true},
      {"header and part of the payload, then gone", Frame(magic, 10, "/tmp"), true},
  };
  ASSERT_FALSE(rows.empty());
  // Only a refusal may close these connections, not the idle bound.
  CSingleInstance::TTimeouts timeouts;
  // Ten minutes is far beyond the 30 s of PumpUntil, so a server that merely let a bad connection
  // idle would fail the wait below.
  timeouts.PeerIdle = std::chrono::minutes(10);
  const std::string name = UniqueName("hostile");
  TFirst first(name, timeouts);
  ASSERT_EQ(first.Instance.Start(), TRole::First);
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    // A bare socket is used because HandOver refuses bad arguments itself and could not send these
    // frames.
    QLocalSocket raw;
    raw.connectToServer(QString::fromStdString(first.Instance.SocketPath()));
    ASSERT_TRUE(raw.waitForConnected(10000));
    raw.write(row.Bytes.data(), static_cast<qint64>(row.Bytes.size()));
    raw.flush();
    if (row.CloseEarly) {
      // The fragment has to leave this socket's buffer before the disconnect, so that the server
      // meets a partial frame and not just an empty connection.
      PumpUntil([&] { return raw.bytesToWrite() == 0; });
      raw.disconnectFromServer();
    } else {
      // The server closes a connection it refuses; any answer it sends must say refused.
      EXPECT_TRUE(PumpUntil([&] { return raw.state() == QLocalSocket::UnconnectedState; }));
      const QByteArray answer = raw.readAll();
      // The answer is a single byte: 0 for refused, 1 for delivered. Closing without any answer is
      // accepted as well.
      EXPECT_TRUE(answer.isEmpty() || answer == QByteArray(1, '\0'));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.Payloads.empty());
    EXPECT_EQ(first.Raises, 0);
  }
  // The same first has served every bad client above, so a normal delivery now shows that none of
  // them stopped it or left bytes behind that spoil the next frame.
  EXPECT_EQ(HandOverFromThread(name, "/tmp/after.vkp"), TResult::Delivered);
  ASSERT_EQ(first.Payloads.size(), 1u);
  EXPECT_EQ(first.Payloads[0], "/tmp/after.vkp");
}

TEST(CSingleInstance, AFrameArrivingInPiecesIsDeliveredOnceAndAnswered) {
  TFirst first(UniqueName("pieces"));
  ASSERT_EQ(first.Instance.Start(), TRole::First);
  const std::string path = "/home/user/\xE3\x83\x9A.vkp";
  const std::string frame = Frame(CSingleInstance::HandOverMagic, static_cast<std::uint32_t>(path.size()), path);
  QLocalSocket raw;
  raw.connectToServer(QString::fromStdString(first.Instance.SocketPath()));
  ASSERT_TRUE(raw.waitForConnected(10000));
  using TPiece = std::pair<std::size_t, std::size_t>;
  // The cuts fall at awkward places around the 8-byte header: 2 bytes end inside the magic, the
  // next 5 stop one byte short of the full header, the next 3 carry that last byte and two payload
  // bytes, and the final piece takes the remaining 16 of 26 bytes.
  for (const auto& [from, count] : {TPiece{0, 2}, {2, 5}, {7, 3}, {10, std::string::npos}}) {
    const std::string piece = frame.substr(from, count);
    raw.write(piece.data(), static_cast<qint64>(piece.size()));
    raw.flush();
    // Each piece is sent out and the loop is run before the next one is written, which gives the
    // server the chance to read the pieces separately.
    PumpUntil([&] { return raw.bytesToWrite() == 0; });
    QCoreApplication::processEvents();
    if (from + piece.size() < frame.size()) {
      EXPECT_TRUE(first.Payloads.empty());
    }
  }
  EXPECT_TRUE(PumpUntil([&] { return raw.bytesAvailable() > 0 || raw.state() == QLocalSocket::UnconnectedState; }));
  // Exactly one byte: a server that answered once per piece would produce more.
  EXPECT_EQ(raw.readAll(), QByteArray(1, '\1'));
  ASSERT_EQ(first.Payloads.size(), 1u);
  EXPECT_EQ(first.Payloads[0], path);
  EXPECT_EQ(first.Raises, 1);
}

TEST(CSingleInstance, ASilentClientIsDroppedAfterTheIdleBound) {
  CSingleInstance::TTimeouts timeouts;
  timeouts.PeerIdle = std::chrono::milliseconds(50);
  TFirst first(UniqueName("silent"), timeouts);
  ASSERT_EQ(first.Instance.Start(), TRole::First);
  QLocalSocket raw;
  raw.connectToServer(QString::fromStdString(first.Instance.SocketPath()));
  ASSERT_TRUE(raw.waitForConnected(10000));
  // The header is valid and announces 100 payload bytes that never follow, so there is nothing to
  // refuse and the 50 ms idle bound is what has to close the connection.
  const std::string header = Frame(CSingleInstance::HandOverMagic, 100, "");
  raw.write(header.data(), static_cast<qint64>(header.size()));
  raw.flush();
  EXPECT_TRUE(PumpUntil([&] { return raw.state() == QLocalSocket::UnconnectedState; }));
  EXPECT_TRUE(first.Payloads.empty());
  EXPECT_EQ(first.Raises, 0);
}

TEST(CSingleInstance, AHandlerSlowerThanTheIdleBoundStillAnswersTheSender) {
  CSingleInstance::TTimeouts timeouts;
  timeouts.PeerIdle = std::chrono::milliseconds(500);  // far longer than a frame takes to arrive
  const std::string name = UniqueName("slow");
  TFirst first(name, timeouts);
  std::atomic<bool> senderDone{false};
  bool answeredMeanwhile = false;
  bool idlePassed = false;
  // The handler runs until the sender has its answer and until the peer's idle bound has passed: a timer started
  // now, twice as long, expires after the peer's, whatever the machine's speed.
  first.Instance.OnHandOver = [&](std::string_view bytes) {
    QTimer pastIdle;
    pastIdle.setSingleShot(true);
    // Twice 500 ms gives 1 s, counted from the start of the handler.
    pastIdle.start(2 * timeouts.PeerIdle);
    answeredMeanwhile = PumpUntil([&] { return senderDone.load() && !pastIdle.isActive(); });
    idlePassed = !pastIdle.isActive();
    first.Payloads.emplace_back(bytes);
  };
  ASSERT_EQ(first.Instance.Start(), TRole::First);
  // Only the answer can end the sender's wait: its bound is far beyond the test's.
  CSingleInstance::TTimeouts patient;
  patient.Answer = std::chrono::minutes(10);
  TResult result = TResult::NoInstance;
  std::thread second([&] {
    CSingleInstance instance(name, patient);
    if (instance.Start() == TRole::Second) result = instance.HandOver("/tmp/big.vkp");
    senderDone = true;
  });
  // The sender is done while the handler is still running, so its flag alone does not mark the
  // end; the raise is awaited as well before the payload is checked.
  EXPECT_TRUE(PumpUntil([&] { return senderDone.load() && first.Raises == 1; }));
  second.join();
  EXPECT_EQ(result, TResult::Delivered);
  EXPECT_TRUE(answeredMeanwhile) << "the sender waited for the handler";
  EXPECT_TRUE(idlePassed);
  ASSERT_EQ(first.Payloads.size(), 1u);
  EXPECT_EQ(first.Payloads[0], "/tmp/big.vkp");
}

TEST(CSingleInstance, HandlersNeverNestWhenAHandlerRunsAnEventLoop) {
  const std::string name = UniqueName("nest");
  TFirst first(name);
  std::vector<std::string> events;
  std::thread later;
  std::atomic<bool> laterDone{false};
  TResult laterResult = TResult::NoInstance;
  // Begin and end marks make nesting visible. A handler called from inside the other's loop would
  // give begin one, begin two, end two, end one instead of two closed pairs.
  first.Instance.OnHandOver = [&](std::string_view bytes) {
    events.push_back("begin " + std::string(bytes));
    if (bytes == "/tmp/one") {
      // A second request arrives while this handler runs a modal loop.
      later = std::thread([&] {
        CSingleInstance second(name, Patient());
        if (second.Start() == TRole::Second) laterResult = second.HandOver("/tmp/two");
        laterDone = true;
      });
      // The 300 ms loop keeps the first handler active while the new thread connects and sends,
      // and lets this thread read that request meanwhile.
      QEventLoop busy;
      QTimer::singleShot(300, &busy, &QEventLoop::quit);
      busy.exec();
    }
    events.push_back("end " + std::string(bytes));
  };
  ASSERT_EQ(first.Instance.Start(), TRole::First);
  EXPECT_EQ(HandOverFromThread(name, "/tmp/one"), TResult::Delivered);
  EXPECT_TRUE(PumpUntil([&] { return laterDone.load(); }));
  // The thread is started inside the handler, so it exists only if the handler ran. Joining an
  // empty std::thread throws, and destroying a running one terminates the process.
  if (later.joinable()) later.join();
  EXPECT_EQ(laterResult, TResult::Delivered);
  const std::vector<std::string> expected = {"begin /tmp/one", "end /tmp/one", "begin /tmp/two", "end /tmp/two"};
  EXPECT_EQ(events, expected);
}

TEST(CSingleInstance, ASecondWaitsWithinItsBudgetForAFirstThatIsNotListeningYet) {
  const std::string name = UniqueName("early");
  std::string socketPath;
  {
    // The probe is there to learn the socket path. It is destroyed at the end of the block, which
    // frees the name for the lock taken below.
    CSingleInstance probe(name);
    ASSERT_EQ(probe.Start(), TRole::First);
    socketPath = probe.SocketPath();
  }
  // This test holds the lock as a first instance would between taking it and listening.
  const std::string suffix = ".socket";
  ASSERT_EQ(socketPath.substr(socketPath.size() - suffix.size()), suffix);
  // The lock file lies beside the socket and differs in its ending: "name.socket" goes with
  // "name.lock".
  const std::string lockPath = socketPath.substr(0, socketPath.size() - suffix.size()) + ".lock";
  const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  // flock locks belong to the opened file description, so this one also conflicts with a
  // CSingleInstance in the same process. LOCK_NB turns a lock that is still held into a failure
  // instead of a hang.
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

  CSingleInstance::TTimeouts brief;
  brief.Connect = std::chrono::milliseconds(50);
  CSingleInstance nobody(name, brief);
  // The held lock alone makes the role Second, though nobody listens on the socket yet. The
  // hand-over then gives up with NoInstance once its 50 ms for connecting are used.
  ASSERT_EQ(nobody.Start(), TRole::Second);
  EXPECT_EQ(nobody.HandOver("/tmp/x"), TResult::NoInstance);

  QLocalServer server;
  QByteArray received;
  // A plain server plays the first here. Bytes are collected over several reads, since a frame may
  // arrive in parts, and the answer 1 goes out once the 8-byte header and the 6 bytes of "/tmp/y"
  // are complete.
  QObject::connect(&server, &QLocalServer::newConnection, &server, [&] {
    QLocalSocket* peer = server.nextPendingConnection();
    QObject::connect(peer, &QLocalSocket::readyRead, peer, [&received, peer] {
      received += peer->readAll();
      if (received.size() == 8 + 6) peer->write("\1", 1);
    });
  });
  // The timer fires in the event loop that HandOverFromThread runs, so listening starts about 100
  // ms into that call. A sender that tried to connect just once, at once, would find no listener.
  QTimer::singleShot(100, &server, [&] { server.listen(QString::fromStdString(socketPath)); });
  CSingleInstance::TTimeouts patient = Patient();
  patient.Connect = std::chrono::seconds(20);
  EXPECT_EQ(HandOverFromThread(name, "/tmp/y", nullptr, patient), TResult::Delivered);
  // Comparing with Frame pins the sender's side of the wire format byte for byte; the raw clients
  // in the tests above pin the receiver's side.
  EXPECT_EQ(received, QByteArray::fromStdString(Frame(CSingleInstance::HandOverMagic, 6, "/tmp/y")));
  server.close();
  ::unlink(lockPath.c_str());
  ::close(lock);
}

TEST(CSingleInstance, AHungFirstInstanceDoesNotHoldTheSecondForever) {
  // The first serves nothing while the second waits on this same thread.
  TFirst first(UniqueName("hung"));
  ASSERT_EQ(first.Instance.Start(), TRole::First);
  CSingleInstance::TTimeouts timeouts;
  timeouts.Answer = std::chrono::milliseconds(50);
  CSingleInstance second(UniqueName("hung"), timeouts);
  ASSERT_EQ(second.Start(), TRole::Second);
  // The kernel queues a connection on a listening socket without the first's event loop, so the
  // second connects and sends but gets no reply within 50 ms. That is NoAnswer, as opposed to
  // NoInstance when nothing could be reached.
  EXPECT_EQ(second.HandOver("/tmp/late.vkp"), TResult::NoAnswer);
  // Serving the complete request later, to a sender that has gone, neither crashes nor loses it.
  EXPECT_TRUE(PumpUntil([&] { return first.Raises == 1; }));
  ASSERT_EQ(first.Payloads.size(), 1u);
  EXPECT_EQ(first.Payloads[0], "/tmp/late.vkp");
}

TEST(CSingleInstance, ASocketLeftByADeadFirstInstanceIsReplaced) {
  const std::string name = UniqueName("stale");
  std::string path;
  {
    // An earlier instance reveals the path and then ends. Its socket file has to be gone
    // afterwards, because the bind below fails on an existing file.
    CSingleInstance earlier(name);
    ASSERT_EQ(earlier.Start(), TRole::First);
    path = earlier.SocketPath();
  }
  // A bound socket file that nobody listens on, as a crash leaves it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The comparison is strict to leave room for the terminating zero: copy() writes none, but the
  // zero-initialised address supplies it.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  struct stat st{};
  // Closing the descriptor does not remove the file, and this confirms that the stale socket is
  // really there before the new first starts.
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);

  TFirst first(name);
  ASSERT_EQ(first.Instance.Start(), TRole::First);
  EXPECT_EQ(HandOverFromThread(name, "/tmp/revived.vkp"), TResult::Delivered);
  ASSERT_EQ(first.Payloads.size(), 1u);
  EXPECT_EQ(first.Payloads[0], "/tmp/revived.vkp");
}

TEST(CSingleInstance, TheSocketAndItsFolderAreOwnerOnly) {
  CSingleInstance first(UniqueName("mode"));
  ASSERT_EQ(first.Start(), TRole::First);
  const std::string path = first.SocketPath();
  struct stat socketStat{};
  // lstat does not follow symbolic links, so a link to a socket elsewhere would fail the type
  // check below.
  ASSERT_EQ(::lstat(path.c_str(), &socketStat), 0);
  EXPECT_TRUE(S_ISSOCK(socketStat.st_mode));
  EXPECT_EQ(socketStat.st_uid, ::getuid());
  // 077 selects the bits of group and others: mode 0600 leaves 0, while 0755 would leave 055.
  EXPECT_EQ(socketStat.st_mode & 077, 0u);
  const std::string folder = path.substr(0, path.rfind('/'));
  EXPECT_EQ(folder.substr(folder.rfind('/') + 1), "kestrawindzel-" + std::to_string(::getuid()));
  struct stat folderStat{};
  ASSERT_EQ(::lstat(folder.c_str(), &folderStat), 0);
  EXPECT_TRUE(S_ISDIR(folderStat.st_mode));
  EXPECT_EQ(folderStat.st_uid, ::getuid());
  EXPECT_EQ(folderStat.st_mode & 077, 0u);
}

TEST(CSingleInstance, ARuntimeFolderOthersCanEnterIsNotUsed) {
  char base[] = "/tmp/kwtest_runtimeXXXXXX";
  ASSERT_NE(::mkdtemp(base), nullptr);
  // mkdtemp creates the folder as 0700, which would be acceptable; 0755 lets others enter and so
  // triggers the fallback.
  ASSERT_EQ(::chmod(base, 0755), 0);
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // The value is copied because setenv may invalidate the pointer that getenv returned. The
  // pointer itself is compared with null later on, to tell an unset variable from an empty one.
  const std::string restore = saved != nullptr ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", base, 1);
  {
    CSingleInstance first(UniqueName("openrt"));
    // An unsuitable runtime folder does not make the instance unavailable: it starts as First with
    // its socket in the per-user folder under /tmp. rfind with position 0 tests for a prefix.
    EXPECT_EQ(first.Start(), TRole::First);
    EXPECT_EQ(first.SocketPath().rfind("/tmp/kestrawindzel-" + std::to_string(::getuid()) + "/", 0), 0u);
  }
  if (saved != nullptr) {
    ::setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  ::rmdir(base);
}

TEST(CSingleInstance, OnlyPlainNamesBecomeSockets) {
  struct TRow {
    std::string Name;
    bool Usable;
  };
  // The length limit is inclusive: 64 characters pass and 65 fail. The name with the NUL needs its
  // explicit length of 3, as the bare literal would shrink to "a", a usable name.
  const std::vector<TRow> rows = {
      {"vkl_app", true},
      {"a.b-c_9", true},
      {std::string(64, 'n'), true},
      {"", false},
      {"a/b", false},             // a separator would leave the private folder
      {"..", false},
      {".hidden", false},
      {"\xC3\xA4", false},           // bytes outside the plain set
      {std::string(65, 'n'), false},  // too long for a socket address
      {std::string("a\0b", 3), false},
  };
  ASSERT_FALSE(rows.empty());
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(CSingleInstance::IsUsableMutexName(row.Name), row.Usable);
    if (!row.Usable) {
      // An unusable name has to be harmless in use too: Start() reports Unavailable, and HandOver
      // refuses even an ordinary path.
      CSingleInstance instance(row.Name);
      EXPECT_EQ(instance.Start(), TRole::Unavailable);
      EXPECT_EQ(instance.HandOver("/tmp/x"), TResult::Refused);
    }
  }
}

// The helper process is the second instance; this test process is the first.
struct THelperRun {
  // The defaults read as a failed run, so an unfilled result cannot pass for success.
  int ExitCode = -1;
  QProcess::ExitStatus Status = QProcess::CrashExit;
  std::string Output;
};

// The name, then the optional argument; the helper waits for the answer as patiently as the threads do.
THelperRun RunHelper(const QStringList& arguments) {
  QStringList all = arguments;
  // The helper's arguments are positional: name, argument, answer bound in milliseconds. The empty
  // filler keeps the bound, 20000 here, in third place when there is no argument.
  if (all.size() < 2) all.append(QString());  // an empty argument is no argument
  all.append(QString::number(PatientAnswer.count()));
  QProcess helper;
  helper.start(QStringLiteral(KW_SINGLE_INSTANCE_HELPER), all);
  EXPECT_TRUE(PumpUntil([&] { return helper.state() == QProcess::NotRunning; }));
  // The helper still runs only if the wait above timed out. It is ended here so that it does not
  // outlive the test and hold its connection.
  if (helper.state() != QProcess::NotRunning) {
    helper.kill();
    helper.waitForFinished(10000);
  }
  THelperRun run;
  run.ExitCode = helper.exitCode();
  run.Status = helper.exitStatus();
  run.Output = helper.readAllStandardOutput().trimmed().toStdString();
  return run;
}

TEST(CSingleInstance, ASecondProcessDeliversItsArgumentOrRaisesAndExitsWithZero) {
  const std::string path = "/home/user/\xE7\xB5\xB5 \xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8.vkp";
  struct TRow {
    const char* What;
    QStringList Extra;
    bool Payload;
  };
  // The path contains a space and non-ASCII characters, so it must come through the process
  // boundary as one argument with its bytes unchanged.
  const std::vector<TRow> rows = {
      {"with an argument", {QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()))}, true},
      {"without an argument", {}, false},
  };
  ASSERT_FALSE(rows.empty());
  const std::string name = UniqueName("process");
  TFirst first(name);
  ASSERT_EQ(first.Instance.Start(), TRole::First);
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    // One first serves both rows, so the record is cleared before each run to make the counts
    // below belong to that row.
    first.Payloads.clear();
    first.Raises = 0;
    const THelperRun run = RunHelper(QStringList{QString::fromStdString(name)} + row.Extra);
    EXPECT_EQ(run.Status, QProcess::NormalExit);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, "delivered");
    QCoreApplication::processEvents();
    if (row.Payload) {
      ASSERT_EQ(first.Payloads.size(), 1u);
      EXPECT_EQ(first.Payloads[0], path);
    } else {
      EXPECT_TRUE(first.Payloads.empty());
    }
    EXPECT_EQ(first.Raises, 1);
  }
}

TEST(CSingleInstance, ASecondProcessEndsWhileTheFirstIsStillOpeningItsFile) {
  const std::string name = UniqueName("opening");
  TFirst first(name);
  QProcess helper;
  bool endedDuringOpen = false;
  // Opening the file shows an error box, say (a nested event loop), that stays until the second process has ended.
  first.Instance.OnHandOver = [&](std::string_view bytes) {
    // The handler returns once the helper has exited. A helper that had to wait for the handler
    // would keep both sides waiting until the 30 s bound, and endedDuringOpen would stay false.
    endedDuringOpen = PumpUntil([&] { return helper.state() == QProcess::NotRunning; });
    first.Payloads.emplace_back(bytes);
  };
  ASSERT_EQ(first.Instance.Start(), TRole::First);
  // The second's wait for the answer is bounded far beyond the test's, so that only the answer ends it.
  helper.start(QStringLiteral(KW_SINGLE_INSTANCE_HELPER),
               {QString::fromStdString(name), QStringLiteral("/tmp/unreadable.vkp"), QStringLiteral("600000")});
  // The helper exits while the handler is still active, so its state alone is not enough; the
  // raise is awaited too.
  EXPECT_TRUE(PumpUntil([&] { return helper.state() == QProcess::NotRunning && first.Raises == 1; }));
  if (helper.state() != QProcess::NotRunning) {
    helper.kill();
    helper.waitForFinished(10000);
  }
  EXPECT_TRUE(endedDuringOpen) << "the second waited for the open";
  EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(helper.exitCode(), 0);
  EXPECT_EQ(helper.readAllStandardOutput().trimmed().toStdString(), "delivered");
  ASSERT_EQ(first.Payloads.size(), 1u);
  EXPECT_EQ(first.Payloads[0], "/tmp/unreadable.vkp");
}

TEST(CSingleInstance, AProcessWithTheNameFreeBecomesFirstAndLeavesNothingListening) {
  const std::string name = UniqueName("alone");
  const THelperRun run = RunHelper({QString::fromStdString(name), QStringLiteral("/tmp/x.vkp")});
  EXPECT_EQ(run.ExitCode, 0);
  // With the name free, the helper takes the role First itself, so it has nobody to hand its path
  // to and reports that instead of "delivered".
  EXPECT_EQ(run.Output, "not-second");
  CSingleInstance next(name);
  // Becoming First in this process shows that the ended helper left neither a held lock nor a
  // socket that blocks the name.
  EXPECT_EQ(next.Start(), TRole::First);
}

}  // namespace
}  // namespace tesk
