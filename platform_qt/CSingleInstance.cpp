// The single-instance channel over a private local socket: role choice by flock, the first instance's request
// reader and the second instance's bounded hand-over.
#include "platform_qt/CSingleInstance.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>

namespace tesk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t HeaderBytes = 8;
constexpr std::size_t MaxMutexNameBytes = 64;
constexpr char AnswerHandled = 1;
constexpr char AnswerRefused = 0;

void PutU32(QByteArray& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>((v >> shift) & 0xFFu));
}

std::uint32_t GetU32(const char* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

// A real folder (not a link) of this user that nobody else may enter.
bool IsPrivateFolder(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

std::string PrivateFolder() {
  std::string base = "/tmp";
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    if (IsPrivateFolder(runtime)) base = runtime;
  }
  std::string folder = base + "/kestrawindzel-" + std::to_string(::getuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return IsPrivateFolder(folder) ? folder : std::string{};
}

// The connected process runs as this user (Linux peer credentials).
bool PeerIsThisUser(qintptr descriptor) {
  struct ucred cred{};
  socklen_t size = sizeof cred;
  if (descriptor < 0 || ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) {
    return false;
  }
  return size == sizeof cred && cred.uid == ::getuid();
}

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

struct CSingleInstance::TImpl {
  struct TPeer {
    QByteArray Buffer;
    QTimer* Idle = nullptr;  // child of the socket
    bool Complete = false;
  };

  CSingleInstance& Owner;
  std::string Name;
  TTimeouts Timeouts;
  TRole Role = TRole::Unavailable;
  bool Started = false;
  std::string SocketPath;
  std::string LockPath;
  int LockFd = -1;
  std::unique_ptr<QLocalServer> Server;
  std::unordered_map<QLocalSocket*, TPeer> Peers;
  std::deque<std::string> Queue;  // payloads taken, not yet handed to the callbacks
  bool Delivering = false;

  TImpl(CSingleInstance& owner, std::string_view name, const TTimeouts& timeouts)
      : Owner(owner), Name(name), Timeouts(timeouts) {}

  ~TImpl() {
    if (Server) {
      // Sockets die with the server; their signals must not reach this half-destroyed object.
      for (auto& [socket, peer] : Peers) QObject::disconnect(socket, nullptr, nullptr, nullptr);
      Peers.clear();
      Server->close();  // removes the socket file
      Server.reset();
    }
    ReleaseLock();
  }

  void ReleaseLock() {
    if (LockFd < 0) return;
    // Unlinked while still held, so a waiting process finds a fresh file (checked in TakeLock).
    if (Role == TRole::First) ::unlink(LockPath.c_str());
    ::close(LockFd);
    LockFd = -1;
  }

  // First when the lock was free; Second when another holder has it.
  TRole TakeLock() {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const int fd = ::open(LockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0) return TRole::Unavailable;
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? TRole::Second : TRole::Unavailable;
      }
      struct stat held{};
      struct stat named{};
      if (::fstat(fd, &held) == 0 && ::lstat(LockPath.c_str(), &named) == 0 && S_ISREG(held.st_mode) &&
          held.st_uid == ::getuid() && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
        LockFd = fd;
        return TRole::First;
      }
      ::close(fd);  // the previous first removed the file under us: try the new one
    }
    return TRole::Unavailable;
  }

  TRole Start() {
    if (!IsUsableMutexName(Name)) return TRole::Unavailable;
    const std::string folder = PrivateFolder();
    if (folder.empty()) return TRole::Unavailable;
    SocketPath = folder + "/" + Name + ".socket";
    LockPath = folder + "/" + Name + ".lock";
    // Qt binds under a temporary "<path>XXXXXX/s" before renaming; it must fit sun_path too.
    if (SocketPath.size() + 8 >= sizeof(sockaddr_un::sun_path)) return TRole::Unavailable;
    const TRole role = TakeLock();
    if (role != TRole::First) return role;
    Role = TRole::First;
    Server = std::make_unique<QLocalServer>();
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    Server->setMaxPendingConnections(MaxPendingPeers);
    // We hold the lock, so a socket file here was left by a first instance that died.
    QLocalServer::removeServer(QString::fromStdString(SocketPath));
    if (!Server->listen(QString::fromStdString(SocketPath))) {
      Server.reset();
      ReleaseLock();
      Role = TRole::Unavailable;
      return Role;
    }
    QObject::connect(Server.get(), &QLocalServer::newConnection, Server.get(), [this] { Accept(); });
    return Role;
  }

  void Accept() {
    while (QLocalSocket* socket = Server->nextPendingConnection()) {
      if (static_cast<int>(Peers.size()) >= MaxPendingPeers || !PeerIsThisUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        continue;
      }
      TPeer& peer = Peers[socket];
      peer.Idle = new QTimer(socket);
      peer.Idle->setSingleShot(true);
      QObject::connect(peer.Idle, &QTimer::timeout, socket, [this, socket] { Drop(socket); });
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { Read(socket); });
      QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket] { Drop(socket); });
      peer.Idle->start(Timeouts.PeerIdle);
      if (socket->bytesAvailable() > 0) Read(socket);
    }
  }

  void Drop(QLocalSocket* socket) {
    const auto it = Peers.find(socket);
    if (it == Peers.end()) return;
    Peers.erase(it);  // first, so the signals of abort() find nothing
    socket->abort();
    socket->deleteLater();
  }

  static void Answer(QLocalSocket* socket, char answer) {
    socket->write(&answer, 1);
    socket->flush();
    socket->disconnectFromServer();
  }

  // Reads no more than the frame asks for, so a sender cannot make the buffer grow past header + cap.
  void Read(QLocalSocket* socket) {
    const auto it = Peers.find(socket);
    if (it == Peers.end()) return;
    TPeer& peer = it->second;
    if (peer.Complete) {
      socket->readAll();  // one request per connection; the rest is ignored
      return;
    }
    while (socket->bytesAvailable() > 0) {
      std::size_t wanted = HeaderBytes;
      if (peer.Buffer.size() >= static_cast<qsizetype>(HeaderBytes)) {
        wanted += GetU32(peer.Buffer.constData() + 4);
      }
      const qsizetype missing = static_cast<qsizetype>(wanted) - peer.Buffer.size();
      if (missing > 0) peer.Buffer.append(socket->read(missing));
      if (peer.Buffer.size() < static_cast<qsizetype>(HeaderBytes)) continue;
      if (peer.Buffer.size() == static_cast<qsizetype>(HeaderBytes)) {
        if (GetU32(peer.Buffer.constData()) != HandOverMagic) {
          Drop(socket);
          return;
        }
        if (GetU32(peer.Buffer.constData() + 4) > MaxPayloadBytes) {
          Refuse(socket);
          return;
        }
      }
      const std::size_t length = GetU32(peer.Buffer.constData() + 4);
      if (peer.Buffer.size() < static_cast<qsizetype>(HeaderBytes + length)) continue;
      std::string payload(peer.Buffer.constData() + HeaderBytes, length);
      if (!IsAcceptablePayload(payload)) {
        Refuse(socket);
        return;
      }
      peer.Complete = true;
      peer.Buffer.clear();
      peer.Idle->stop();
      // Answered now, before anything acts on it: what opening the file does (a message box, a long read)
      // must not hold the sender, which only waits to exit.
      Answer(socket, AnswerHandled);
      Queue.push_back(std::move(payload));
      // Delivered from the event loop, so a callback that opens a dialog never runs inside this handler.
      QMetaObject::invokeMethod(Server.get(), [this] { Deliver(); }, Qt::QueuedConnection);
      return;
    }
  }

  void Refuse(QLocalSocket* socket) {
    if (const auto it = Peers.find(socket); it != Peers.end()) it->second.Idle->stop();
    Peers.erase(socket);
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    Answer(socket, AnswerRefused);
  }

  void Deliver() {
    if (Delivering) return;  // a nested event loop inside a callback: the outer call drains the queue
    Delivering = true;
    while (!Queue.empty()) {
      const std::string payload = std::move(Queue.front());
      Queue.pop_front();
      if (!payload.empty() && Owner.OnHandOver) Owner.OnHandOver(payload);
      if (Owner.OnRaise) Owner.OnRaise();
    }
    Delivering = false;
  }

  THandOverResult HandOver(std::string_view argument) {
    if (Role != TRole::Second || !IsAcceptablePayload(argument)) return THandOverResult::Refused;
    QLocalSocket socket;
    const QString path = QString::fromStdString(SocketPath);
    const Clock::time_point connectBy = Clock::now() + Timeouts.Connect;
    bool connected = false;
    // The holder of the lock may not be listening yet: retry within the budget.
    while (!connected) {
      socket.connectToServer(path);
      connected = socket.waitForConnected(RemainingMs(connectBy));
      if (connected || RemainingMs(connectBy) == 0) break;
      socket.abort();
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(50, RemainingMs(connectBy))));
    }
    if (!connected) return THandOverResult::NoInstance;
    if (!PeerIsThisUser(socket.socketDescriptor())) return THandOverResult::NoInstance;

    QByteArray frame;
    PutU32(frame, HandOverMagic);
    PutU32(frame, static_cast<std::uint32_t>(argument.size()));
    frame.append(argument.data(), static_cast<qsizetype>(argument.size()));
    socket.write(frame);
    const Clock::time_point writeBy = Clock::now() + Timeouts.Write;
    while (socket.bytesToWrite() > 0) {
      if (!socket.waitForBytesWritten(RemainingMs(writeBy))) return THandOverResult::NoAnswer;
    }
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(static_cast<int>(Timeouts.Answer.count()))) {
      return THandOverResult::NoAnswer;
    }
    char answer = AnswerRefused;
    if (socket.read(&answer, 1) != 1) return THandOverResult::NoAnswer;
    socket.abort();
    return answer == AnswerHandled ? THandOverResult::Delivered : THandOverResult::Refused;
  }
};

CSingleInstance::CSingleInstance(std::string_view mutexName) : CSingleInstance(mutexName, TTimeouts{}) {}

CSingleInstance::CSingleInstance(std::string_view mutexName, const TTimeouts& timeouts)
    : Impl(std::make_unique<TImpl>(*this, mutexName, timeouts)) {}

CSingleInstance::~CSingleInstance() = default;

CSingleInstance::TRole CSingleInstance::Start() {
  if (!Impl->Started) {
    Impl->Started = true;
    Impl->Role = Impl->Start();
  }
  return Impl->Role;
}

CSingleInstance::TRole CSingleInstance::Role() const { return Impl->Role; }

CSingleInstance::THandOverResult CSingleInstance::HandOver(std::string_view argument) {
  return Impl->HandOver(argument);
}

const std::string& CSingleInstance::SocketPath() const { return Impl->SocketPath; }

bool CSingleInstance::IsUsableMutexName(std::string_view name) {
  if (name.empty() || name.size() > MaxMutexNameBytes || name.front() == '.') return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool CSingleInstance::IsAcceptablePayload(std::string_view payload) {
  return payload.size() <= MaxPayloadBytes && payload.find('\0') == std::string_view::npos;
}

}  // namespace tesk
